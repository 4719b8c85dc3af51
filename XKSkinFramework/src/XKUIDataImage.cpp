/*
 * Turns an item record of the skin data into an image. The pixels go into a new RGBA bitmap, the
 * profile is attached if there is one, and the taste entry for the item's layer set type then
 * adjusts the bitmap in place. Hue, saturation and lightness are applied first and the colour
 * balance after them, with missing or non-integer settings taken as 0.
 */
#include "XKSkinFramework/XKSkinEffect.h"
#include "XKSkinFramework/XKUIData.h"

namespace {

int tasteInteger(const core::Dictionary& entry, const char* key) {
    const core::Value& v = entry[key];
    const std::int64_t* n = v.integer();
    if (!n) return 0;
    // Values far outside the effects' ranges fail there; keep them outside rather than wrapping.
    if (*n > 100000) return 100000;
    if (*n < -100000) return -100000;
    return int(*n);
}

void applyTaste(const core::Dictionary& entry, XKBitmapRef bitmap) {
    // A setting outside the effect's range makes this step refuse, and the colour balance is then
    // skipped too.
    if (!XKSkinEffect::applyHSVtoSrcBitmap(bitmap, bitmap, tasteInteger(entry, "hlsHue"), tasteInteger(entry, "sat"),
                                           tasteInteger(entry, "light")))
        return;
    // Only the presence of the key counts; its value is not read.
    if (!entry.contains("luminosity")) return;
    XKSLUT lut;
    if (!XKSkinEffect::allocLUT(lut, 8)) return;
    if (XKSkinEffect::setColorBalanceLUT(lut, tasteInteger(entry, "red"), tasteInteger(entry, "green"),
                                         tasteInteger(entry, "blue"), true))
        XKSkinEffect::applyLUT8(&lut, nullptr, bitmap);
    XKSkinEffect::releaseLUT(lut);
}

}  // namespace

gfx::ImagePtr XKUIData::imageWithItemInfo(const XKUIITEM& item, const core::Dictionary* taste,
                                          const std::optional<gfx::Bytes>& profile) const {
    if (!hasPixels(item)) return nullptr;
    auto bitmap = gfx::Bitmap::createRGBA(item.width, item.height, gfx::ColorSpace::CalibratedRGB);
    if (!bitmap || !copyRGBAPixels(item, bitmap->data(), bitmap->bytesPerRow())) return nullptr;
    if (profile) bitmap->setIccProfile(profile);

    if (taste && (item.layerSetType == 1 || item.layerSetType == 2)) {
        const char* name = item.layerSetType == 1 ? "layerSetType1" : "layerSetType2";
        if (const core::Dictionary* entry = (*taste)[name].dictionary())
            applyTaste(*entry, XKSkinEffect::bitmapRef(*bitmap));
    }
    return gfx::Image::fromBitmap(*bitmap);
}
