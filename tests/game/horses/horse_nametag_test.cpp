/*
 * Tests the renaming of horses on their name boards, from typed keys and taps through to the horse
 * record in memory and the save file on disk. The fixture starts a new farm, hangs one board
 * before the main camera and gives it a fake stable to call back. A test binds the board to a
 * horse with SetHorseNum, opens typing with ActivateOKButton(true, true), feeds keys, then checks
 * the record, the field, the shown name or the rename count. The fake stable can only close
 * renaming on a board it was handed through SetNameTag.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/utf8.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/world_anchor.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/core/save_game_helper.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_nametag.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/save/save_game_slot.h"
#include "support/test_world.h"

namespace {

// A stand-in for the stable: remembers the board it was given and leaves renaming on back.
class FakeStable : public engine::Behaviour, public IHorseNametagStable {
public:
    HorseNametag* current = nullptr;
    // Counts the ways out of renaming, so a test can tell that Enter or Escape left it exactly
    // once.
    int backs = 0;
    void SetNameTag(HorseNametag* tag) override { current = tag; }
    void OnBack() override {
        ++backs;
        // Without a board there is nothing to close; the call is still counted.
        if (current) {
            current->OnBack();
            current->ActivateOKButton(false, true);
        }
    }
};
STALLORA_REFLECT(FakeStable) {}

class NameBoard : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(2); // the farm is up and faded in
        // The farm's arrival hints are read and gone.
        for (int i = 0; i < 8 && MenuController::instance->GetPopup(); ++i) {
            MenuController::ClosePopup();
            Seconds(0.5f);
        }
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a popup in
        // front of the board.
        ASSERT_EQ(MenuController::instance->GetPopup(), nullptr);
        // The board hangs 1.05 m in front of the main camera, facing it.
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        board = engine::Instantiate(engine::Resources::Load("horses/parts/NameTag"));
        ASSERT_NE(board, nullptr);
        board->transform().SetPosition(cam->transform().position() + cam->transform().forward() * 1.05f);
        board->transform().SetRotation(cam->transform().rotation());
        tag = board->GetComponent<HorseNametag>();
        field = tag->m_InputField.get();
        stable = engine::GameObject::Create("Stable")->AddComponent<FakeStable>();
        Frames(1);
    }
    // The slot must exist: nothing checks it. On the new farm slot 0 is Cocoa, 1 is Snowflake and
    // 2 is Buttercup. The reference points into the list, so don't hold it across an erase.
    Horse& HorseAt(int slot) { return (*Game::GetSaveData()->horses)[static_cast<size_t>(slot)]; }
    void Type(const std::string& text) {
        // The text reaches the focused field in the frame that follows, so a test can check the
        // field right after this call.
        engine::Input::FeedText(text);
        Frames(1);
    }
    void Erase(int n) {
        for (int i = 0; i < n; ++i) Key("Backspace");
    }
    std::string SavedFile() {
        // A file that can't be opened gives an empty string, in which no name is found.
        std::ifstream in(SaveGameManager::GetPath("savegame1.xml"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    engine::GameObject* board = nullptr;
    HorseNametag* tag = nullptr;
    engine::InputField* field = nullptr;
    FakeStable* stable = nullptr;
};

TEST_F(NameBoard, EnterKeepsTheTypedNameInTheSaveAndEveryRenameCounts) {
    tag->SetHorseNum(stable, HorseType::BigWhiteHorse);
    stable->SetNameTag(tag);
    EXPECT_EQ(tag->GetHorseNum(), 1);
    EXPECT_EQ(tag->m_NameText->text, "Snowflake");
    tag->ActivateOKButton(true, true);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(tag->m_DoneButton->activeSelf());
    // The old name is selected, so the first Backspace clears all of "Snowflake" and the other
    // eight find nothing to delete.
    Erase(9);
    Type("Blizzard");
    Key("Return");
    EXPECT_EQ(HorseAt(1).horseName, "Blizzard");
    EXPECT_EQ(HorseAt(1).m_TimesRenamed, 1);
    EXPECT_EQ(HorseAt(0).horseName, "Cocoa") << "only the board's horse";
    EXPECT_EQ(tag->m_NameText->text, "Blizzard");
    EXPECT_EQ(stable->backs, 1) << "saving leaves renaming";
    EXPECT_FALSE(tag->m_DoneButton->activeSelf());
    // The file is read straight after the key, so Enter itself must have written the save.
    EXPECT_NE(SavedFile().find("<horseName>Blizzard</horseName>"), std::string::npos);

    // Again, through the done button this time; an arrow key keeps the selected old name.
    tag->ActivateOKButton(true, true);
    // Right drops the selection but not the text, so "!" is added to "Blizzard" instead of
    // replacing it.
    Key("Right");
    Type("!");
    tag->OnInputDone();
    EXPECT_EQ(HorseAt(1).horseName, "Blizzard!");
    EXPECT_EQ(HorseAt(1).m_TimesRenamed, 2);
}

// The field opens with the old name selected: typing replaces it. A name left blank (or only
// spaces) is no name: the horse keeps its old one, and spaces around a name go.
TEST_F(NameBoard, TypingReplacesTheSelectedNameAndABlankNameKeepsTheOldOne) {
    tag->SetHorseNum(stable, HorseType::BigWhiteHorse);
    stable->SetNameTag(tag);
    // The pencil says the board can be renamed; it goes while typing.
    ASSERT_TRUE(tag->m_Pencil);
    EXPECT_TRUE(tag->m_Pencil->activeSelf());
    tag->ActivateOKButton(true, true);
    EXPECT_FALSE(tag->m_Pencil->activeSelf());
    EXPECT_TRUE(field->allSelected());
    Type("Storm");
    EXPECT_EQ(field->text, "Storm");
    EXPECT_FALSE(field->allSelected());
    Key("Return");
    EXPECT_EQ(HorseAt(1).horseName, "Storm");

    // The first pass leaves the field empty, the second fills it with three spaces that trim to
    // nothing; both must end as "Storm".
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        tag->ActivateOKButton(true, true);
        Key("Backspace");
        EXPECT_EQ(field->text, "") << "Backspace clears the selection";
        if (*blank) Type(blank);
        Key("Return");
        EXPECT_EQ(HorseAt(1).horseName, "Storm");
        EXPECT_EQ(tag->m_NameText->text, "Storm");
        EXPECT_EQ(field->text, "Storm");
        // Still the one rename to "Storm": a refused name doesn't count.
        EXPECT_EQ(HorseAt(1).m_TimesRenamed, 1);
    }
    tag->ActivateOKButton(true, true);
    Type("  Gale ");
    Key("Return");
    EXPECT_EQ(HorseAt(1).horseName, "Gale");
    EXPECT_NE(SavedFile().find("<horseName>Gale</horseName>"), std::string::npos);
}

TEST_F(NameBoard, EscapeAndLeavingPutTheOldNameBackAndAClickElsewhereSavesNothing) {
    tag->SetHorseNum(stable, HorseType::PremiumPony);
    stable->SetNameTag(tag);
    tag->ActivateOKButton(true, true);
    // Typing over the selection leaves just "cup", so Escape has a real change to undo.
    Type("cup");
    Key("Escape");
    EXPECT_EQ(field->text, "Buttercup") << "the name shown when editing began";
    EXPECT_EQ(stable->backs, 1) << "Escape leaves renaming";
    EXPECT_FALSE(Logged("back button in farm")) << "the typing took the key, not the farm";
    EXPECT_EQ(HorseAt(2).horseName, "Buttercup");
    EXPECT_EQ(HorseAt(2).m_TimesRenamed, 0);

    tag->ActivateOKButton(true, true);
    Key("Right");
    // With the selection gone, three Backspaces cut "Buttercup" to "Butter".
    Erase(3);
    // A click on the scene away from the board only stops the typing.
    Tap(40, 40);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text, "Butter");
    EXPECT_EQ(HorseAt(2).horseName, "Buttercup");
    EXPECT_TRUE(tag->m_DoneButton->activeSelf()) << "still renaming";
    // Leaving renaming (the stable's back) forgets the typing.
    stable->OnBack();
    // The stable still holds this board from SetNameTag, so its OnBack reaches the board and the
    // old name returns.
    EXPECT_EQ(field->text, "Buttercup");
    EXPECT_EQ(tag->m_NameText->text, "Buttercup");
    EXPECT_EQ(HorseAt(2).m_TimesRenamed, 0);
    // The brackets matter: a plain search for "Butter" would also match the saved "Buttercup".
    EXPECT_EQ(SavedFile().find(">Butter<"), std::string::npos);
}

TEST_F(NameBoard, TheLimitCountsCharactersNotBytes) {
    tag->SetHorseNum(stable, HorseType::Unicorn);
    tag->ActivateOKButton(true, true);
    Erase(20);
    // The limit is 12 characters, so two of the 14 are dropped. Each takes two bytes in UTF-8,
    // which leaves 24 bytes; a limit of 12 bytes would have kept only six.
    Type("Ääääääääääääää"); // 14 characters, 28 bytes
    Key("Return");
    const std::string& name = HorseAt(9).horseName;
    EXPECT_EQ(engine::DecodeUtf8(name).size(), 12u);
    EXPECT_EQ(name.size(), 24u);
}

TEST_F(NameBoard, ABoardWithoutAHorseIsNeitherTappableNorSaved) {
    // A farm from before the Halloween horse came: its box's board has no horse.
    auto& horses = *Game::GetSaveData()->horses;
    for (auto it = horses.begin(); it != horses.end(); ++it)
        if (it->horseType == HorseType::Halloween18) {
            // Erasing invalidates the iterator, so the loop must stop here.
            horses.erase(it);
            break;
        }
    tag->SetHorseNum(stable, HorseType::Halloween18);
    EXPECT_EQ(tag->m_Horse, nullptr);
    EXPECT_FALSE(tag->m_Pencil->activeSelf()) << "nothing to rename";
    // 0 is also the slot of a real horse, so the number alone doesn't tell that the board has
    // none; m_Horse does.
    EXPECT_EQ(tag->GetHorseNum(), 0);
    tag->ActivateNameTag(true);
    EXPECT_FALSE(tag->m_BoxCollider->enabled());
    tag->ActivateOKButton(true, true);
    EXPECT_FALSE(tag->m_DoneButton->activeSelf());
    EXPECT_FALSE(field->isFocused());
    // The field can't be focused, so the text is set and SaveName called directly to reach the
    // saving step without a horse.
    field->SetText("Intruder");
    tag->SaveName();
    EXPECT_TRUE(Logged("name board of Halloween18 has no horse"));
    EXPECT_EQ(HorseAt(0).horseName, "Cocoa") << "slot 0 is another breed's horse";
    EXPECT_EQ(HorseAt(0).m_TimesRenamed, 0);
}

TEST_F(NameBoard, ATapOnTheBoardPicksItAndNotWhileTyping) {
    tag->SetHorseNum(stable, HorseType::Tinker);
    tag->ActivateNameTag(true);
    Frames(2);
    engine::Camera* cam = engine::Camera::main();
    // The tap position comes from projecting the board through the camera, so it holds wherever
    // SetUp has put the camera.
    engine::Vector3 p = cam->WorldToScreenPoint(board->transform().position());
    // The name follows the board on screen.
    auto* anchor = board->GetComponentInChildren<engine::WorldAnchor>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->onScreen());
    Tap(p.x, p.y + 60);
    EXPECT_EQ(stable->current, tag);

    // Cleared so that the second tap can be told from the first, which has already stored the
    // board here.
    stable->current = nullptr;
    tag->ActivateOKButton(true, true);
    Tap(p.x, p.y + 60);
    EXPECT_EQ(stable->current, nullptr) << "typing: the tap goes to the field";
}

} // namespace
