/*
 * Colours static text fields from the current skin and sets calendar fields bold when they show
 * the number named in a notification. Setup stores the colour identifiers, subscribes and then
 * announces the field. A skin change looks up the enabled and disabled colours, and drawRect()
 * hands the one that fits the field's state to the cell.
 */
#include "controls/catalogue/XKSkinStaticTextFields.h"

#include <string>

#include "ui/ClassRegistry.h"

namespace {

template <class... Classes>
struct RegisterFields {
    RegisterFields() { (ui::ClassRegistry::shared().registerClass<Classes>(std::string(Classes::className)), ...); }
};
const RegisterFields<XKSkinStaticTextField, XKSkinToolbarStaticTextField, XKSkinWhiteStaticTextField, XKSkinCalendarDayTextField,
                     XKSkinCalendarMonthTextField, XKSkinCalendarYearTextField>
    registered;

// A number, or the integer a numeric text begins with, read as the platform reads a text's
// integer value; 0 for anything else.
long integerOf(const core::Value& v) {
    // A text such as "12th" gives 12. std::stol throws when no number leads the text or when it
    // does not fit a long, and both cases become 0.
    if (auto s = v.string()) {
        try {
            return std::stol(*s);
        } catch (...) {
            return 0;
        }
    }
    return long(v.toInteger().value_or(0));
}

}  // namespace

bool XKSkinStaticTextField::setUp() {
    // The identifiers must be in place before the field subscribes, because handleSkinChanged()
    // looks colours up by them.
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    return true;
}

bool XKSkinStaticTextField::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinFollower::initWithFrame(frame)) return false;
    return setUp();
}

bool XKSkinStaticTextField::initWithFrameOfStyle(const gfx::Rect& frame, std::int32_t style) {
    (void)style;
    return initWithFrame(frame);
}

bool XKSkinStaticTextField::initWithCoder(ui::Coder& coder) {
    if (!XKSkinFollower::initWithCoder(coder)) return false;
    return setUp();
}

void XKSkinStaticTextField::initVariables() {
    // Both colours stay empty until a skin notification arrives, and until then drawRect() leaves
    // the cell's colour as it is.
    enableTitleColor_.reset();
    disableTitleColor_.reset();
    setColorIDs(row().enableID, row().disableID);
}

void XKSkinStaticTextField::addNotifications() { prepareObserverForNotice(); }

void XKSkinStaticTextField::handleSkinChanged(const core::Notification& n) {
    enableTitleColor_ = xkskin::colorOf(n, enableID_);
    disableTitleColor_.reset();
    // The disabled colour is the skin's colour lightened by 0.33 in each channel, with alpha kept:
    // a red of 0.20 becomes 0.53. If the skin has no such colour, the value stays empty.
    if (auto d = xkskin::colorOf(n, disableID_))
        disableTitleColor_ = gfx::Color::deviceRGB(d->red() + 0.33, d->green() + 0.33, d->blue() + 0.33, d->alpha());
    setNeedsDisplay(true);
}

void XKSkinStaticTextField::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    // Both colours are required, even though one is used, so a skin that supplies just one changes
    // nothing here.
    if (enableTitleColor_ && disableTitleColor_) {
        const gfx::Color& wanted = isEnabled() ? *enableTitleColor_ : *disableTitleColor_;
        // Only a change is set, so that drawing does not ask for another drawing.
        if (auto cell = textFieldCell(); cell && cell->textColor() != wanted) cell->setTextColor(wanted);
    }
    XKSkinFollower::drawRect(ctx, dirty);
}

void xkcatalogue::applyBoldRule(ui::TextField& field, const core::Notification& n) {
    const long shown = field.intValue();
    const long named = integerOf(n.userInfo[kCalendarTextNumberKey]);
    // Set in both directions, so the old bold field turns regular when the number moves on: with
    // 12 named, a field showing 12 becomes bold and one showing 11 does not.
    field.setFont(field.font().withBold(shown == named));
}
