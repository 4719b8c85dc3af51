/*
 * Makes the item images of pop-up buttons: a strip of colour squares for one class, skin images on
 * a taller canvas for another. The second listens for skin changes from awakeFromNib to its
 * destructor, and handleSkinChanged passes each image it finds to the item at the same index.
 */
#include "controls/catalogue/XKSkinPopupButtons.h"

#include "XKSkinFramework/XKSkinFollower.h"
#include "gfx/Canvas.h"
#include "ui/Menu.h"

namespace {
const xkcatalogue::RegisterRows<XKSkinPopupButton, XKSkinColorMarkPopupButton, XKSkinSortPopupButton, XKSkinVLBPopupButton,
                                XKSkinHistgramPopButton>
    registered;

// The pitch is one square and a gap of 3.
constexpr double kSquare = 13, kPitch = 16;
}  // namespace

void XKSkinColorMarkPopupButton::setCanDrawTitle(bool b) {
    if (auto c = xkCell()) c->setCanDrawTitle(b);
}

void XKSkinSortPopupButton::setCanDrawTitle(bool b) {
    if (auto c = xkCell()) c->setCanDrawTitle(b);
}

void XKSkinColorMarkPopupButton::setColors(const std::vector<gfx::Color>& colors, long tag) {
    // With no colours the width below would be -3, so the item keeps its image.
    if (colors.empty()) return;
    // The gap after the last square is taken off: three colours give 48 - 3 = 45, with squares at
    // 0, 16 and 32.
    auto canvas = gfx::Canvas::create({kPitch * double(colors.size()) - (kPitch - kSquare), kSquare});
    if (!canvas) return;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        canvas->context().setFillColor(colors[i]);
        canvas->context().fillRect({kPitch * double(i), 0, kSquare, kSquare}, gfx::CompositeOp::SourceOver);
    }
    auto m = menu();
    if (auto item = m ? m->itemWithTag(tag) : nullptr) item->setImage(canvas->image());
}

XKSkinVLBPopupButton::~XKSkinVLBPopupButton() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKSkinVLBPopupButton::selectorTable() const {
    static const core::SelectorTable table(XKCataloguePopUp::selectorTable(), {
        {core::sel(XKSkinChangedSelectorName), core::method<&XKSkinVLBPopupButton::skinChangedSelector>()},
    });
    return table;
}

void XKSkinVLBPopupButton::awakeFromNib() {
    XKCataloguePopUp::awakeFromNib();
    // Awakening again adds no second observer but does announce the button again. Observing comes
    // first, so the button is listening by the time it announces itself.
    if (!following_) {
        xkskin::observe(*this);
        following_ = true;
    }
    xkskin::announce(*this);
}

void XKSkinVLBPopupButton::handleSkinChanged(const core::Notification& n) {
    // An icon that the notice does not supply leaves its item's image unchanged.
    for (std::size_t i = 0; i < xkcatalogue::kVLBDivisionIcons.size(); ++i)
        if (auto image = xkskin::imageOf(n, xkcatalogue::text(xkcatalogue::kVLBDivisionIcons[i])))
            setVLBDivideImage(int(i), image);
    setNeedsDisplay(true);
}

void XKSkinVLBPopupButton::setVLBDivideImage(int index, const gfx::ImagePtr& image) {
    // Icon i belongs to item i only while the menu has as many items as there are icons; a menu of
    // another length is left alone.
    if (numberOfItems() != int(xkcatalogue::kVLBDivisionIcons.size()) || index < 0 || index >= numberOfItems() || !image)
        return;
    const gfx::Size s = image->size();
    // Adds 2 to the height, so a 16 by 16 image gets a 16 by 18 canvas and the extra strip lies
    // beyond its far edge.
    auto canvas = gfx::Canvas::create({s.width, s.height + 2});
    if (!canvas) return;
    canvas->context().compositeToPoint(image, {0, 0}, gfx::CompositeOp::XOR);
    if (auto item = itemAtIndex(index)) item->setImage(canvas->image());
}
