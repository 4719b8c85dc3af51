/*
 * Lays out the items of the customizable toolbar: buttons with an optional label beneath them, and
 * separator lines. An item remembers a default frame apart from its current one, so the toolbar
 * can lend it out and later put it back in place. awakeFromNib finds the children, the toolbar
 * then sets label visibility and button size, and adjustFrame turns these into geometry. For that
 * reason adjustFrame has to run again after a size change.
 */
#include "views/XKToolbarItemView.h"

#include <cmath>

#include "controls/XKButton.h"
#include "controls/XKPopUpButton.h"
#include "gfx/Text.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "views/XKSeparatorViews.h"

namespace {
ui::RegisterClass<XKToolbarItemView> registerItem("XKToolbarItemView");
ui::RegisterClass<XKToolbarButtonItemView> registerButtonItem("XKToolbarButtonItemView");
ui::RegisterClass<XKToolbarSeparatorItemView> registerSeparatorItem("XKToolbarSeparatorItemView");
ui::RegisterClass<XKToolbarPivotButtonItemView> registerPivotButton("XKToolbarPivotButtonItemView");
ui::RegisterClass<XKToolbarCorvelButtonItemView> registerCorvelButton("XKToolbarCorvelButtonItemView");
ui::RegisterClass<XKToolbarKestraButtonItemView> registerKestraButton("XKToolbarKestraButtonItemView");
ui::RegisterClass<XKToolbarPivotSeparatorItemView> registerPivotSeparator("XKToolbarPivotSeparatorItemView");
ui::RegisterClass<XKToolbarCorvelSeparatorItemView> registerCorvelSeparator("XKToolbarCorvelSeparatorItemView");
ui::RegisterClass<XKToolbarKestraSeparatorItemView> registerKestraSeparator("XKToolbarKestraSeparatorItemView");

// Compared with buttonSize_ by ==, which works because 48 and 30 are exact in a float. A size that
// is neither counts as not large and gives pop-up buttons no extra width.
constexpr float kLargeButton = 48.0f;
constexpr float kSmallButton = 30.0f;
}  // namespace

bool XKToolbarItemView::initWithFrame(const gfx::Rect& frame) {
    if (!ui::View::initWithFrame(frame)) return false;
    defaultFrame_ = frame;
    return true;
}

bool XKToolbarItemView::initWithCoder(ui::Coder& coder) {
    if (!ui::View::initWithCoder(coder)) return false;
    defaultFrame_ = frame();
    return true;
}

void XKToolbarItemView::setDefaultFrame(const gfx::Rect& r) {
    // Changes the remembered and the real frame together. A plain setFrame leaves the default
    // alone, which is how the chevron menu can borrow an item.
    defaultFrame_ = r;
    setFrame(r);
}

void XKToolbarItemView::setDefaultFrameOrigin(gfx::Point p) {
    defaultFrame_.origin = p;
    setFrameOrigin(p);
}

bool XKToolbarButtonItemView::initWithFrame(const gfx::Rect& frame) {
    if (!XKToolbarItemView::initWithFrame(frame)) return false;
    // The toolbar tells buttons from separators by this kind, not by their class.
    setKind(kButton);
    return true;
}

bool XKToolbarButtonItemView::initWithCoder(ui::Coder& coder) {
    if (!XKToolbarItemView::initWithCoder(coder)) return false;
    setKind(kButton);
    return true;
}

void XKToolbarButtonItemView::awakeFromNib() {
    // With several buttons or several text fields, the last one found is kept. The item takes its
    // tag from the button, and saved toolbar records find the item by that tag.
    for (const auto& v : subviews()) {
        if (dynamic_cast<ui::Button*>(v.get())) {
            button_ = v;
            itemTag_ = int(v->tag());
        } else if (auto field = std::dynamic_pointer_cast<ui::TextField>(v)) {
            labelField_ = field;
        }
    }
}

void XKToolbarButtonItemView::setDisplayLabel(bool b) {
    // Stored first because adjustFrame reads it. The field is held by labelField_, so it survives
    // being taken out of the view.
    displayLabel_ = b;
    if (!labelField_) return;
    const bool placed = labelField_->superview() != nullptr;
    if (b && !placed) {
        // Lays out the label before it is added, so it appears in its final place.
        adjustFrame();
        addSubview(labelField_);
        // The label now says what the tool tip said.
        if (button_) button_->setToolTip({});
    } else if (!b && placed) {
        labelField_->removeFromSuperview();
        adjustFrame();
        // With the label gone, the tool tip is what still tells the user the button's name.
        if (button_) button_->setToolTip(labelField_->stringValue());
    }
}

void XKToolbarButtonItemView::adjustFrame() {
    if (!button_) return;
    double bw = button_->frame().size.width;
    double bh = button_->frame().size.height;
    // Stays 0 without a visible label, so that the button alone sets the item's width.
    double lw = 0;
    if (displayLabel_ && labelField_)
        lw = gfx::textMeasurer().measure(labelField_->stringValue(), gfx::TextAttributes(labelField_->font())).width + 10.0;
    // A button of another height becomes a square of the chosen size: 40 by 30 at size 48 turns
    // into 48 by 48. One that already has the height keeps its width.
    if (double(buttonSize_) != bh) bw = bh = buttonSize_;
    // Widens only a pop-up that is still square. After a pass at size 48 it is 58 by 48, so a
    // further pass leaves it alone and it does not keep growing.
    if (dynamic_cast<ui::PopUpButton*>(button_.get()) && bw == double(buttonSize_)) {
        if (buttonSize_ == kLargeButton) bw = 58.0;
        else if (buttonSize_ == kSmallButton) bw = 38.0;
    }
    // The wider of label and button wins, and the button is centred. A 48 wide button with a label
    // of 80 gives w = 80 and bx = 16; without a label w = 52 and bx = 2.
    const double w = std::max(lw, bw + 4.0);
    const double bx = w / 2 - bw / 2;
    const bool large = buttonSize_ == kLargeButton;
    // Space kept below the button. Item heights come to 58 (large) and 45 (small) with a label,
    // and 48 and 35 without.
    const double by = displayLabel_ ? (large ? 10.0 : 15.0) : (large ? 0.0 : 5.0);
    setFrameSize({w, bh + by});
    button_->setFrame({bx, by, bw, bh});
    // The x is rounded to a whole number, since halving can give a fraction: 26 - 17.5 = 8.5
    // becomes 9.
    if (displayLabel_ && labelField_)
        labelField_->setFrame({std::round(w / 2 - lw / 2), 0, lw, labelField_->frame().size.height});
    setNeedsDisplay(true);
}

std::string XKToolbarButtonItemView::getLabelString() const {
    return labelField_ ? labelField_->stringValue() : std::string{};
}

gfx::ImagePtr XKToolbarButtonItemView::iconImage() const {
    if (auto b = dynamic_cast<XKButton*>(button_.get())) return b->iconImage();
    if (auto p = dynamic_cast<XKPopUpButton*>(button_.get())) return p->iconImage();
    // Any other kind of button has no icon to offer, and the toolbar then leaves the icon out of
    // its record.
    return nullptr;
}

bool XKToolbarSeparatorItemView::initWithFrame(const gfx::Rect& frame) {
    if (!XKToolbarItemView::initWithFrame(frame)) return false;
    setKind(kSeparator);
    return true;
}

bool XKToolbarSeparatorItemView::initWithCoder(ui::Coder& coder) {
    if (!XKToolbarItemView::initWithCoder(coder)) return false;
    setKind(kSeparator);
    return true;
}

void XKToolbarSeparatorItemView::awakeFromNib() {
    // The last child's origin is kept, while adjustFrame moves the first child from it. The two
    // agree as long as the item holds a single line.
    for (const auto& v : subviews()) defaultOrigin_ = v->frame().origin;
}

// Lets one separator stand in several places of a toolbar, since a view can have only one
// superview. The copy is a plain XKToolbarSeparatorItemView, also when made from a subclass that
// inherits this method.
std::shared_ptr<XKToolbarItemView> XKToolbarSeparatorItemView::duplicate() const {
    auto copy = core::make<XKToolbarSeparatorItemView>(frame());
    if (!copy) return nullptr;
    copy->setKind(kind_);
    copy->setItemTag(itemTag_);
    copy->setState(state_);
    copy->setTBItemDescription(tbItemDescription_);
    copy->setDefaultFrame(defaultFrame_);
    copy->setDefaultOrigin(defaultOrigin_);
    copy->setDisplayLabel(displayLabel_);
    copy->setButtonSize(buttonSize_);
    // The line is not shared with the original: a new one is made with the same frame.
    if (!subviews().empty())
        if (auto line = core::make<XKToolbarSeperatorView>(subviews().front()->frame())) copy->addSubview(line);
    return copy;
}

void XKToolbarSeparatorItemView::adjustFrame() {
    if (subviews().empty()) return;
    const auto& line = subviews().front();
    const bool large = buttonSize_ == kLargeButton;
    if (auto s = dynamic_cast<XKToolbarSeperatorView*>(line.get())) s->setNeedsLongImage(large);
    const double dx = defaultOrigin_.x, dy = defaultOrigin_.y;
    // Only the large size uses the line's stored height. With a stored y of 12, large gives 12
    // with labels and 2 without; small gives 15 and 10 whatever was stored.
    const gfx::Point origin = displayLabel_ ? gfx::Point{dx, large ? dy : 15.0} : gfx::Point{dx, large ? dy - 10.0 : 10.0};
    line->setFrameOrigin(origin);
}

gfx::ImagePtr XKToolbarSeparatorItemView::iconImage() const {
    if (subviews().empty()) return nullptr;
    // Gives the horizontal image, not the one chosen by setNeedsLongImage for the toolbar itself.
    if (auto s = dynamic_cast<XKToolbarSeperatorView*>(subviews().back().get())) return s->getHorizontalImage();
    return nullptr;
}
