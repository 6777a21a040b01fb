#include "game/crosspromo/cross_promo_wrapper.h"

#include "engine/core/world.h"

namespace {
bool s_buttonVisible = false;
bool s_listOpen = false;
} // namespace

STALLORA_STATIC_RESET({
    s_buttonVisible = false;
    s_listOpen = false;
});

void CrossPromoWrapper::Show(bool show) {
    s_buttonVisible = show;
}
bool CrossPromoWrapper::isButtonVisible() {
    return s_buttonVisible;
}
bool CrossPromoWrapper::isListOpen() {
    return s_listOpen;
}
void CrossPromoWrapper::SetListOpen(bool open) {
    s_listOpen = open;
}
