/*
 * Binds the popup's flags to their content-file keys and, on start, stretches its root over the
 * parent.
 */
#include "game/ui/popup.h"

#include "engine/data/reflect.h"
#include "engine/ui/rect_transform.h"

STALLORA_REFLECT(Popup) {
    // "type" names the component itself in content files.
    t.Field("popupType", &Popup::type);
    t.Field("pauseOnOpen", &Popup::pauseOnOpen);
    t.Field("pauseOnClose", &Popup::pauseOnClose);
    t.Field("hideIngameMenuWhenOpen", &Popup::hideIngameMenuWhenOpen);
    t.Field("carriesNotices", &Popup::carriesNotices);
    t.Field("closeLastPopup", &Popup::closeLastPopup);
    t.Field("newUI", &Popup::newUI);
    t.Field("hideWhenCovered", &Popup::hideWhenCovered);
}

void Popup::Start() {
    // A root without a RectTransform is left as it is, so the component can start on an object
    // without layout.
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) rect->StretchToParent();
}
