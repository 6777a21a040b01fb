// Content files: scenes, templates with derivation, instantiation and errors.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Mood { Calm, Lively };
// Content files name the values by these strings; a string the table lacks is refused, as the
// "Grumpy" case below shows.
STALLORA_ENUM(Mood, {{"Calm", Mood::Calm}, {"Lively", Mood::Lively}});

// Carries fields of many kinds a content file can fill: references, numbers, an enum, a list, a
// vector and a colour. The defaults differ from what Base.json writes for every field it sets, so
// a value that was never read shows up.
class Pointer : public Component {
public:
    Ref<GameObject> target;
    Ref<Pointer> other;
    int count = 0;
    float speed = 1;
    Mood mood = Mood::Calm;
    std::vector<std::string> words;
    Vector3 offset{0};
    Color tint{1, 1, 1, 1};
};
// Only a key registered here is accepted in the component's JSON. "colour" is not among them and
// ends in an "unknown field" error.
STALLORA_REFLECT(Pointer) {
    t.Field("target", &Pointer::target);
    t.Field("other", &Pointer::other);
    t.Field("count", &Pointer::count);
    t.Field("speed", &Pointer::speed);
    t.Field("mood", &Pointer::mood);
    t.Field("words", &Pointer::words);
    t.Field("offset", &Pointer::offset);
    t.Field("tint", &Pointer::tint);
}

class ContentTest : public stallora_test::TestWorld {
protected:
    stallora_test::TempDir dir;
    // Opening the file for output empties it, so a second call with the same name replaces the
    // text. The stream is a temporary that closes at the end of its statement, so the text is on
    // disk before the next call reads it.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir.path() / rel).parent_path());
        std::ofstream(dir.path() / rel) << text;
    }
    void SetUp() override {
        TestWorld::SetUp();
        // Names resolve below this folder from here on: template "t/Base" is resources/t/Base.json
        // and scene "bad" is scenes/bad.json.
        Content::SetRoot(dir.path());
        // "Body/Head" is a path that starts at the object holding the component. The last two
        // digits of the tint are its alpha: hex 80 is 128, so 128 / 255, about 0.502.
        Write("resources/t/Base.json", R"({ // comments are allowed
            "name": "Base",
            "components": [{"type": "Pointer", "target": "Body/Head", "count": 1, "mood": "Lively",
                            "words": ["a", "b"], "offset": [1, 2, 3], "tint": "#ff000080"}],
            "children": [{"name": "Body", "children": [{"name": "Head", "position": [0, 2, 0]}]}]
        })");
        // Only the differences are listed. The Pointer entry changes the inherited component's
        // count from 1 to 7, and "Body" under "children" is matched by name to the inherited
        // child. A new child such as "Tail" has to go under "addChildren".
        Write("resources/t/Derived.json", R"({
            "template": "t/Base", "name": "Derived",
            "components": [{"type": "Pointer", "count": 7}],
            "children": [{"name": "Body", "scale": [2, 2, 2]}], "addChildren": [{"name": "Tail"}]
        })");
    }
};

TEST_F(ContentTest, DerivedTemplateOverridesAndInstantiateRepointsReferences) {
    GameObject* tmpl = Resources::Load("t/Derived");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeInHierarchy());
    auto* p = tmpl->GetComponent<Pointer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);                  // overridden
    EXPECT_EQ(p->mood, Mood::Lively);        // inherited
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-3);
    ASSERT_NE(tmpl->transform().Find("Tail"), nullptr);
    EXPECT_FLOAT_EQ(tmpl->transform().Find("Body")->localScale().x, 2);

    // Two copies are needed: if a copied reference still pointed into the template, both copies
    // would share one target and the inequality below would fail.
    GameObject* a = Instantiate(tmpl);
    GameObject* b = Instantiate(tmpl);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->activeInHierarchy());
    auto* pa = a->GetComponent<Pointer>();
    EXPECT_EQ(pa->target.get(), a->transform().Find("Body/Head")->gameObject());
    EXPECT_NE(pa->target.get(), b->GetComponent<Pointer>()->target.get());
    EXPECT_EQ(pa->offset, Vector3(1, 2, 3));
    // Head sits 2 above Body in local units, so its world height is 2 * 2 = 4.
    EXPECT_NEAR(pa->target->transform().position().y, 4, 1e-5);  // Body is scaled by 2

    EXPECT_EQ(Resources::LoadAll("t").size(), 2u);
    EXPECT_EQ(Resources::LoadAll("t")[0]->name, "Base");  // file-name order
}

TEST_F(ContentTest, ErrorsNameFilePathAndReason) {
    // Each body is a whole scene with one mistake, path is the place in the JSON the error has to
    // name, and expected is a piece of the reason.
    struct Case {
        const char* body;
        const char* path;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "x", "components": [{"type": "NoSuchType"}]}]})", "/objects/0/components/0",
         "NoSuchType"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Pointer", "colour": 1}]}]})",
         "/objects/0/components/0", "unknown field \"colour\""},
        {R"({"objects": [{"name": "x", "components": [{"type": "Pointer", "count": "many"}]}]})",
         "/objects/0/components/0", "expected a whole number"},
        // Numbers past what the field's type holds are refused, never converted.
        {R"({"objects": [{"name": "x", "components": [{"type": "Pointer", "speed": 1e300}]}]})",
         "/objects/0/components/0", "number out of range: 1e+300"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Pointer", "count": 1e300}]}]})",
         "/objects/0/components/0", "expected a whole number"},
        {R"({"objects": [{"name": "x", "scale": -1e300}]})", "/objects/0", "number out of range"},
        {R"({"objects": [{"name": "x", "position": [0, 1e39, 0]}]})", "/objects/0", "number out of range"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Pointer", "mood": "Grumpy"}]}]})",
         "/objects/0/components/0", "unknown member \"Grumpy\""},
        {R"({"objects": [{"name": "x", "components": [{"type": "Pointer", "target": "Nowhere"}]}]})",
         "/objects/0/components/0", "Nowhere"},
        // An override of a child the template does not have is a typo, not a new child.
        {R"({"objects": [{"name": "x", "template": "t/Base", "children": [{"name": "Bdy", "scale": 2}]}]})",
         "/objects/0/children/0", "\"Bdy\" matches no child of template \"t/Base\""},
        {R"({"objects": [{"name": "x", "template": "t/Base",
                          "children": [{"name": "Body", "children": [{"name": "Hed"}]}]}]})",
         "/objects/0/children/0/children/0", "\"Hed\" matches no child"},
        // A button call to an operation its target does not have fails now, not at the click.
        {R"({"objects": [{"name": "x", "components": [{"type": "Button",
                          "onClick": [{"target": "/x", "operation": "Play"}]}]}]})",
         "/objects/0/components/0/onClick/0/operation", "no component of \"x\" has an operation \"Play\""},
    };
    for (auto& c : cases) {
        Write("scenes/bad.json", c.body);
        // Every case reuses the name bad.json, so anything cached under it is dropped before the
        // new text is checked.
        Content::ClearCache();
        std::vector<std::string> errors;
        EXPECT_FALSE(Content::CheckScene(world(), "bad", errors)) << c.body;
        // Guards the errors[0] reads below; a failure here ends the whole test, not just this
        // case.
        ASSERT_FALSE(errors.empty()) << c.body;
        EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
        // The colon and space in front pin the start of the path, so it cannot match as the tail
        // of a longer one.
        EXPECT_NE(errors[0].find(std::string(": ") + c.path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    // A scene that cannot be parsed leaves the running scene alone; so does a number no double
    // holds, in a scene or a template, which the JSON reader reports as out of range.
    Write("scenes/good.json", R"({"objects": [{"name": "Keep"}]})");
    Write("scenes/broken.json", R"({"objects": [ )");
    // The largest double is about 1.8e308, so 1e999 already fails in the parser. The 1e300 in the
    // cases above parses and is refused only when it is converted to the field's type.
    Write("scenes/huge.json", R"({"objects": [{"name": "x", "scale": 1e999}]})");
    Write("resources/t/Huge.json", R"({"name": "h", "scale": 1e999})");
    // Loaded first so that "Keep" is in the world while the next two loads fail.
    ASSERT_TRUE(world().LoadSceneNow("good"));
    EXPECT_FALSE(world().LoadSceneNow("broken"));
    EXPECT_FALSE(world().LoadSceneNow("huge"));
    // The text given to Logged is a pattern: the file name and the reason must appear in one line,
    // in this order.
    EXPECT_TRUE(Logged("huge.json.*number overflow"));
    EXPECT_EQ(Resources::Load("t/Huge"), nullptr);
    EXPECT_NE(world().FindObject("Keep"), nullptr);
    EXPECT_EQ(Resources::Load("t/Missing"), nullptr);
}

// Hostile content: a tree nested thousands deep (which overflowed the stack while building) stops
// at the depth limit with an error; names that climb out of the content folder are refused.
TEST_F(ContentTest, DeepTreesAndEscapingNamesAreRefused) {
    std::string deep;
    // Each round opens an object and its children array, and the loop below closes them in
    // reverse, so the JSON is well formed and only its 8000 levels are at fault.
    for (int i = 0; i < 8000; ++i) deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < 8000; ++i) deep += "]}";
    Write("scenes/deep.json", R"({"objects": [)" + deep + "]}");
    std::vector<std::string> errors;
    EXPECT_FALSE(Content::CheckScene(world(), "deep", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("objects nest deeper than 100 levels"), std::string::npos) << errors[0];

    // One step up from scenes/ or resources/ leads to this file. Because it exists, a failed load
    // of "../outside" comes from the name and not from a missing file.
    Write("outside.json", R"({"objects": [{"name": "Outside"}]})");
    Write("resources/t/Climber.json", R"({"template": "../../outside"})");
    EXPECT_FALSE(world().LoadSceneNow("../outside"));
    EXPECT_TRUE(Logged(R"(scene "\.\./outside" is not a name inside the content folder)"));
    EXPECT_EQ(world().FindObject("Outside"), nullptr);
    EXPECT_EQ(Resources::Load("../outside"), nullptr);
    EXPECT_FALSE(Resources::Exists("/etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("../../etc/passwd"));
    // The result is left open; what counts is the logged refusal of the parent's name.
    Resources::Load("t/Climber");
    EXPECT_TRUE(Logged(R"(template "\.\./\.\./outside" is not a name inside the content folder)"));
}

TEST_F(ContentTest, SceneLoadAtEndOfFrameKeepsSurvivors) {
    Write("scenes/one.json", R"({"objects": [{"name": "Old"}, {"name": "Keeper", "dontDestroyOnLoad": true,
                                              "children": [{"name": "Kid"}]}]})");
    Write("scenes/two.json", R"({"objects": [{"name": "New"}]})");
    ASSERT_TRUE(world().LoadSceneNow("one"));
    // A Ref turns empty when its object is destroyed, so the check after the load proves that this
    // very object survived, not a new one of the same name.
    Ref<GameObject> keeper(world().FindObject("Keeper"));
    // Unlike LoadSceneNow, this only asks for the change, which the next frame carries out.
    world().LoadScene("two");
    EXPECT_NE(world().FindObject("Old"), nullptr) << "the load waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(world().FindObject("Old"), nullptr);
    EXPECT_NE(world().FindObject("New"), nullptr);
    EXPECT_TRUE(keeper);
    // Only the parent is marked dontDestroyOnLoad; its child has to survive along with it.
    EXPECT_NE(keeper->transform().Find("Kid"), nullptr);
    EXPECT_EQ(world().activeScene(), "two");
}

} // namespace
