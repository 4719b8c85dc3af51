#include "controls/catalogue/XKSkinSliders.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKSkinSlider,
    XKSkinSlideshowVolumeSlider,
    XKSkinMiscVolumeSlider,
    XKSkinSeekSlider,
    XKSoundVolSlider,
    XKSkinMovieSlider,
    XKSkinStepper,
    XKSkinEditSlider,
    XKSkinRegularSlider,
    XKSkinEditRegularSlider,
    XKSkinEditBrightnessSlider,
    XKSkinEditContrastSlider,
    XKSkinEditColorBalanceRSlider,
    XKSkinEditColorBalanceGSlider,
    XKSkinEditColorBalanceBSlider,
    XKSkinEditGammaSlider,
    XKSkinEditHueSlider,
    XKSkinEditSaturationSlider,
    XKSkinEditMonochroSlider,
    XKSkinEditSepiaSlider,
    XKSkinEditWhiteBalanceRSlider,
    XKSkinEditWhiteBalanceGSlider,
    XKSkinEditCustomWhiteBalanceSlider,
    XKSkinEditCustomWhiteBalanceGSlider>
    registered;
}  // namespace
