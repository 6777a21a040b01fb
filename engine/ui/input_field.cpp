/*
 * Edits a line of text while the field holds the keyboard focus kept by EventSystem. Update
 * applies the frame's typed characters and keys to text, and Refresh copies the result, with a
 * blinking caret, into the linked Text. Losing the focus for whatever reason is noticed by
 * comparing with m_wasFocused, and then the onEndEdit calls run, followed by those for submit or
 * cancel.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"

namespace engine {

STALLORA_REFLECT(InputField) {
    t.Field("text", &InputField::text);
    t.Field("editable", &InputField::editable);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Field("onSubmit", &InputField::onSubmit);
    t.Field("onCancel", &InputField::onCancel);
    t.Op("ActivateInputField", &InputField::ActivateInputField);
    t.Op("DeactivateInputField", &InputField::DeactivateInputField);
}

bool InputField::isFocused() const {
    return EventSystem::focused() == gameObject();
}

void InputField::ActivateInputField() {
    if (editable && isActiveAndEnabled()) EventSystem::SetFocus(gameObject());
}

// The check keeps this field from clearing a focus that has already moved to another widget.
void InputField::DeactivateInputField() {
    if (isFocused()) EventSystem::SetFocus(nullptr);
}

// The limit counts code points, not bytes, so no character is split: with limit 3, "héllo" becomes
// "hél", which is four bytes. Zero or less means no limit.
void InputField::SetText(const std::string& value) {
    std::u32string cps = DecodeUtf8(value);
    if (characterLimit > 0 && cps.size() > static_cast<size_t>(characterLimit)) cps.resize(characterLimit);
    text = EncodeUtf8(cps);
    Refresh();
}

void InputField::SelectAll() {
    // A second call must stop here, or the selection colour would be saved as the text's own
    // colour.
    if (m_allSelected || text.empty()) return;
    m_allSelected = true;
    if (Text* t = textComponent.get()) {
        m_textColor = t->color;
        t->color = selectionColor;
    }
    Refresh();
}

void InputField::Deselect() {
    if (!m_allSelected) return;
    m_allSelected = false;
    if (Text* t = textComponent.get()) t->color = m_textColor;
}

void InputField::OnDisable() {
    Deselect();
    DeactivateInputField();
    // Forgetting the focus here means that disabling a field does not run its onEndEdit calls.
    m_wasFocused = false;
}

void InputField::Update() {
    bool focused = isFocused();
    const std::vector<WidgetCall>* ending = nullptr;
    if (focused && editable) {
        std::u32string cps = DecodeUtf8(text);
        if (m_allSelected) {
            bool typed = false;
            for (char32_t c : DecodeUtf8(Input::inputString())) typed = typed || (c >= 0x20 && c != 0x7F);
            const bool erase = Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::Delete);
            // Typing replaces the selected text, while Left and Right only end the selection and
            // keep it.
            if (typed || erase) cps.clear();
            if (typed || erase || Input::GetKeyDown(KeyCode::Left) || Input::GetKeyDown(KeyCode::Right)) Deselect();
            // The erasing key has done its work on the whole text.
            if (erase) {
                text.clear();
                Refresh();
                // This path skips the end of Update, so the focus is recorded here for its later
                // loss to be noticed.
                m_wasFocused = true;
                return;
            }
        }
        for (char32_t c : DecodeUtf8(Input::inputString())) {
            // Control characters are skipped; Return and Backspace are handled as keys below.
            if (c < 0x20 || c == 0x7F) continue;
            if (characterLimit > 0 && cps.size() >= static_cast<size_t>(characterLimit)) break;
            cps.push_back(c);
        }
        if (Input::GetKeyDown(KeyCode::Backspace) && !cps.empty()) cps.pop_back();
        text = EncodeUtf8(cps);
        // Both keys keep the text as edited; they differ only in the calls that follow.
        if (Input::GetKeyDown(KeyCode::Return)) ending = &onSubmit;
        else if (Input::GetKeyDown(KeyCode::Escape)) ending = &onCancel;
        if (ending) {
            DeactivateInputField();
            focused = false;
        }
    }
    // Covers focus taken away from outside, so that the text gets its own colour back.
    if (!focused) Deselect();
    if (m_wasFocused && !focused) {
        // Calls may destroy this field: copy them first.
        std::vector<WidgetCall> calls = onEndEdit;
        if (ending) calls.insert(calls.end(), ending->begin(), ending->end());
        m_wasFocused = false;
        Refresh();
        for (auto& call : calls)
            if (call.target) call.target->SendMessage(call.operation, std::any(text));
        return;
    }
    m_wasFocused = focused;
    Refresh();
}

void InputField::Refresh() {
    bool focused = isFocused();
    if (Text* t = textComponent.get()) {
        // A blinking caret while the field has the keyboard (none over a selection).
        bool caret = focused && !m_allSelected && std::fmod(Time::unscaledTime, 1.0) < 0.5;
        // The caret goes only into the shown text, never into the field's value. It is on for the
        // first half of each second: at 12.3 it shows, at 12.7 it does not.
        t->text = text + (caret ? "|" : "");
    }
    if (Text* p = placeholder.get()) p->gameObject()->SetActive(text.empty() && !focused);
}

} // namespace engine
