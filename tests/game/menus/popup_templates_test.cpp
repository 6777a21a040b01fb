// Every popup template is wired: its buttons reach an operation of that name on their target,
// and the references the code relies on are set.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/menus/info_text_popup.h"
#include "game/menus/options.h"
#include "game/menus/save_game_list_view.h"
#include "game/ui/event_listener.h"
#include "support/test_world.h"

namespace {

class PopupTemplates : public stallora_test::TestWorld {};

// Only the name is looked up; the operation is not called. The components are tried in order and
// the first match ends the search, so an object without components gives false.
bool HasOperation(engine::GameObject* target, const std::string& op) {
    for (auto& c : target->components()) {
        void* self = engine::SelfPointer(c.get());
        if (c->type().FindOperation(op, self)) return true;
    }
    return false;
}

TEST_F(PopupTemplates, EveryButtonReachesItsHandler) {
    // The scene comes first because listeners without a direct target are resolved by name in the
    // current world.
    LoadScene("_main");
    const PopupType types[] = {PopupType::MainMenu, PopupType::LoadAndSave, PopupType::Options,
                               PopupType::Notify,   PopupType::Confirm,     PopupType::InfoText,
                               PopupType::InfoImage};
    for (PopupType type : types) {
        engine::GameObject* t = engine::Resources::Load(PopupResourceName(type));
        ASSERT_NE(t, nullptr) << PopupTypeName(type);
        ASSERT_NE(t->GetComponent<Popup>(), nullptr);
        EXPECT_EQ(t->GetComponent<Popup>()->type, type);
        // The buttons are checked on a copy placed in the world, and the template itself is left
        // as loaded.
        engine::GameObject* copy = engine::Instantiate(t);
        int buttons = 0;
        for (EventListener* l : copy->GetComponentsInChildren<EventListener>(true)) {
            ++buttons;
            // A direct target wins; the unique name counts only when that reference is null.
            engine::GameObject* target =
                l->target ? l->target.get() : engine::World::current()->FindObject(l->targetByUniqueName);
            // This has to stop the test, since the next check dereferences the target. A missing
            // operation only gets recorded there, so one run lists every miswired button.
            ASSERT_NE(target, nullptr) << PopupTypeName(type) << "/" << l->gameObject()->name;
            EXPECT_TRUE(HasOperation(target, l->callback))
                << PopupTypeName(type) << "/" << l->gameObject()->name << " calls " << l->callback << " on "
                << target->name;
        }
        // Without this count a popup that lost all its listeners would pass, as the loop above
        // would check nothing.
        EXPECT_GT(buttons, 0) << PopupTypeName(type);
        // The copy goes before the next popup is made, so a later lookup by name cannot land on a
        // leftover object.
        engine::World::current()->DestroyImmediate(copy);
    }

    auto* view = engine::Resources::Load<SaveGameListView>("popups/PopupLoadAndSave");
    ASSERT_EQ(view->slotWidgets.size(), 3u);
    for (auto& w : view->slotWidgets)
        EXPECT_TRUE(w.slotName && w.stars && w.deleteButton);
    EXPECT_TRUE(view->confirmDeletePopup && view->confirmDeletePopupText);
    auto* options = engine::Resources::Load<Options>("popups/PopupOptions");
    EXPECT_TRUE(options->m_MuteMusic && options->m_MuteSound && options->m_Contact && options->m_Legal &&
                options->m_Credits && options->m_CreditsScreen && options->m_Buildnumber);
    EXPECT_TRUE(options->m_MuteMusic2ndStateNormal && options->m_MuteSound2ndStateNormal);
    auto* info = engine::Resources::Load<InfoTextPopup>("popups/PopupInfoText");
    EXPECT_TRUE(info->text && info->portrait && info->portraitStable && info->portraitRiding &&
                info->portraitSaddleHouse && info->portraitFarm && info->portraitPaddock);
    // Checked last, so it also covers errors logged while loading and copying the popups above.
    EXPECT_TRUE(errorLines().empty());
}

} // namespace
