#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

namespace engine {

class Text;

// An editable line of text. A click gives it the keyboard; typing appends (up to
// characterLimit code points, 0 = no limit), Backspace removes the last character, Return or a
// click elsewhere ends the edit (onEndEdit runs). Return also runs onSubmit and Escape onCancel,
// so a field can tell a confirmed edit from one given up. SelectAll marks the whole text: the
// next character typed replaces it, Backspace or Delete clears it, an arrow key or a click keeps
// it (the mark goes).
class InputField : public Component, public PointerHandler {
public:
    std::string text;
    bool editable = true;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    std::vector<WidgetCall> onEndEdit;
    std::vector<WidgetCall> onSubmit;
    std::vector<WidgetCall> onCancel;

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    void SetText(const std::string& value);
    // Marks the whole text as selected (shown in `selectionColor`) until typing or a key acts on it.
    void SelectAll();
    bool allSelected() const { return m_allSelected; }
    // The text's colour while it is selected.
    Color selectionColor{0.16f, 0.36f, 0.78f, 1};

    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEvent&) override {
        Deselect();
        ActivateInputField();
    }

private:
    void Refresh();
    void Deselect();
    bool m_wasFocused = false;
    bool m_allSelected = false;
    Color m_textColor{1, 1, 1, 1};
};

} // namespace engine
