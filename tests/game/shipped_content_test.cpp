// Every file the game ships under content/ is read by the loader of its kind without an error; the
// walk covers the whole folder, so a new file is checked the day it is added.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/model/model.h"
#include "engine/platform/storage.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/news/news_data.h"
#include "game/loca/loca_table.h"
#include "tools/horse_gen/breed.h"
#include "support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using ShippedContent = stallora_test::TestWorld;

// The path without its extension, relative to `base`, with forward slashes.
std::string Stem(const fs::path& file, const fs::path& base) {
    fs::path rel = fs::relative(file, base);
    return (rel.parent_path() / rel.stem()).generic_string();
}

bool ParsesAsJson(const fs::path& file) {
    auto text = Storage::ReadFile(file);
    return text && !nlohmann::json::parse(*text, nullptr, false, /*ignore_comments=*/true).is_discarded();
}

TEST_F(ShippedContent, EveryFileUnderContentLoads) {
    const fs::path root = STALLORA_CONTENT_DIR;
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path& file = e.path();
        const std::string rel = fs::relative(file, root).generic_string();
        const std::string folder = rel.substr(0, rel.find('/'));
        const std::string ext = file.extension().string();
        SCOPED_TRACE(rel);
        if (rel == "scenes/build.json") {
            for (const std::string& scene : Content::BuildScenes())
                EXPECT_TRUE(fs::exists(Content::ScenePath(scene))) << "build list names " << scene;
        } else if (folder == "scenes" && ext == ".json") {
            std::vector<std::string> errors;
            EXPECT_TRUE(Content::CheckScene(world(), file.stem().string(), errors));
        } else if (rel == "layers.json") {
            Content::LoadLayerNames();
        } else if (folder == "resources" && ext == ".json") {
            GameObject* t = Resources::Load(Stem(file, root / "resources"));
            ASSERT_NE(t, nullptr) << "a template that does not load";
            GameObject* copy = Instantiate(t);
            EXPECT_NE(copy, nullptr);
            // Gone again at once: copies of single managers must not meet the scenes' own.
            world().DestroyImmediate(copy);
        } else if (file.filename() == "SOURCES.md") {
            // Where the pictures beside it come from: every picture there is listed.
            auto text = Storage::ReadFile(file);
            ASSERT_TRUE(text);
            for (auto& p : fs::directory_iterator(file.parent_path())) {
                if (p.path().extension() != ".png") continue;
                EXPECT_NE(text->find("| " + p.path().filename().string() + " |"), std::string::npos)
                    << p.path().filename() << " has no recorded source";
            }
        } else if (ext == ".md") {
            // Other notes for people; the game reads none.
        } else if (folder == "breeds" && ext == ".json") {
            // Input of the horse generator (the build turns each into models/horses/<name>.glb).
            EXPECT_TRUE(ParsesAsJson(file));
            EXPECT_NO_THROW(hg::LoadBreed(file.string()));
            EXPECT_TRUE(fs::exists(root / "models" / "horses" / (file.stem().string() + ".glb")));
        } else if (folder == "resources" && ext == ".jsonc") {
            EXPECT_TRUE(ParsesAsJson(file));
        } else if (folder == "resources" && ext == ".anim") {
            EXPECT_NE(AnimationClip::Load(Stem(file, root / "resources")), nullptr);
        } else if (folder == "resources" && ext == ".xml") {
            auto text = Storage::ReadFile(file);
            ASSERT_TRUE(text);
            EXPECT_TRUE(MarbisTools::ILocaManager::Instance().LoadFromText(*text));
        } else if (folder == "materials" && ext == ".json") {
            EXPECT_NE(Material::Load(Stem(file, root / "materials")), nullptr);
        } else if (rel.starts_with("resources/news_cache/") && ext == ".txt") {
            // The built-in news: a whole list with a banner for every entry, in each language.
            auto text = Storage::ReadFile(file);
            ASSERT_TRUE(text);
            for (const char* lang : {"en", "de"}) {
                NewsData d;
                d.systemLangid = lang;
                ASSERT_TRUE(d.Update(*text, BannerSource::resource)) << lang;
                const size_t listed = d.entries.size();
                d.FinishUpdate();
                EXPECT_EQ(d.entries.size(), listed) << lang;
                for (const auto& e : d.entries) EXPECT_EQ(e.langid, lang);
                for (const auto& b : d.banners)
                    EXPECT_TRUE(fs::exists(root / "resources" / "news_cache" / b.picName)) << b.picName;
            }
        } else if ((folder == "textures" || folder == "resources") && (ext == ".png" || ext == ".jpg")) {
            EXPECT_NE(Texture::Load(rel), nullptr);
        } else if (folder == "sounds" && (ext == ".wav" || ext == ".ogg")) {
            EXPECT_NE(AudioClip::Load(rel), nullptr);
        } else if (folder == "models" && ext == ".glb") {
            GameObject* t = Resources::Load(rel);
            ASSERT_NE(t, nullptr) << "a model that does not load";
            world().DestroyImmediate(Instantiate(t));
        } else if (folder == "models" && rel.ends_with(".clips.json")) {
            // Read with its model; mistakes in it are error lines.
            EXPECT_NE(Model::Load(rel.substr(0, rel.size() - std::string(".clips.json").size()) + ".glb"), nullptr)
                << "clip settings without their model";
        } else {
            ADD_FAILURE() << "no loader reads this kind of file; teach this test the new kind";
        }
    }
    EXPECT_GT(files, 0);
    // And the game's scenes run.
    for (auto& s : Content::BuildScenes())
        EXPECT_TRUE(world().LoadSceneNow(s)) << s;
    Frames(2);
    for (auto& e : errorLines())
        ADD_FAILURE() << e;
}

} // namespace
