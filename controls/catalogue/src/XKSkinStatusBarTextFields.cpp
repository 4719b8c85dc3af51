/*
 * Shows status bar texts that arrive by notification, in the text colour of the current skin.
 * Setup resets the colour, subscribes to skin changes and announces first the field and then its
 * cell. observeStrings() ties a field to a named notification, whose text goes through
 * setXKStringValue() into the field. The process field also reports double clicks by posting a
 * notification of its own.
 */
#include "controls/catalogue/XKSkinStatusBarTextFields.h"

#include <string>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {

template <class... Classes>
struct RegisterFields {
    // The fold over the comma operator registers the classes one after another, from left to
    // right, when the object below is constructed at program start.
    RegisterFields() { (ui::ClassRegistry::shared().registerClass<Classes>(std::string(Classes::className)), ...); }
};
const RegisterFields<XKSkinStatusBarStaticTextField, XKSkinSumSizeStaticTextField, XKSkinSumCountStaticTextField,
                     XKSkinTransferSumSizeStaticTextField, XKSkinTransferSumCountStaticTextField,
                     XKSkinCurrentMagnificationStaticTextField, XKSkinCurrentPointStaticTextField,
                     XKSkinCurrentColorStaticTextField, XKSkinFocusedLightboxViewStaticTextField,
                     XKSkinProcessStatusBarStaticTextField>
    registered;

}  // namespace

// The handlers added in observeStrings() capture this, so they must be gone before the field is.
XKSkinStatusBarStaticTextField::~XKSkinStatusBarStaticTextField() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKSkinStatusBarStaticTextField::selectorTable() const {
    // Built once, on the first call, and shared by all instances. It extends the base class's
    // table, so inherited selectors still resolve.
    static const core::SelectorTable table(XKTextField::selectorTable(), {
        {core::sel(XKSkinChangedSelectorName), core::method<&XKSkinStatusBarStaticTextField::skinChangedSelector>()},
    });
    return table;
}

bool XKSkinStatusBarStaticTextField::setUp() {
    // Sets the colour identifier before the field subscribes, since handleSkinChanged() reads it.
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    // The key is set before the cell announces itself on the next line; the field's own
    // announcement above is separate.
    setSkinKey(std::string(xkcatalogue::kStatusBarSkinKey));
    if (auto cell = xkCell()) cell->notifyControlIsCreated();
    return true;
}

bool XKSkinStatusBarStaticTextField::initWithFrame(const gfx::Rect& frame) {
    if (!XKTextField::initWithFrame(frame)) return false;
    return setUp();
}

bool XKSkinStatusBarStaticTextField::initWithCoder(ui::Coder& coder) {
    if (!XKTextField::initWithCoder(coder)) return false;
    return setUp();
}

void XKSkinStatusBarStaticTextField::initVariables() {
    // An empty colour means that no skin has been received yet, and drawRect() then keeps the
    // cell's present colour.
    enableTitleColor_.reset();
    enableID_ = xkcolor::kPlainText;
}

void XKSkinStatusBarStaticTextField::addNotifications() {
    auto& center = core::NotificationCenter::defaultCenter();
    // Removing the earlier registration first keeps a repeated call from leaving two, which would
    // handle each skin change twice.
    center.removeObserver(this, XKSkinChangeSkin);
    xkskin::observe(*this);
}

void XKSkinStatusBarStaticTextField::notifyControlIsCreated() { xkskin::announce(*this); }

void XKSkinStatusBarStaticTextField::observeStrings(std::string_view notification) {
    auto& center = core::NotificationCenter::defaultCenter();
    // The same notification can be observed again without doubling the handler; registrations
    // under other names are kept.
    center.removeObserver(this, notification);
    center.addObserver(this, notification, [this](const core::Notification& n) { setXKStringValue(n); });
}

void XKSkinStatusBarStaticTextField::handleSkinChanged(const core::Notification& n) {
    // May come back empty when the skin lacks the colour; the cell then keeps the one it was last
    // given.
    enableTitleColor_ = xkskin::colorOf(n, enableID_);
    setNeedsDisplay(true);
}

void XKSkinStatusBarStaticTextField::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    // Only a change is set, so that drawing does not ask for another drawing.
    if (auto cell = textFieldCell(); enableTitleColor_ && cell && cell->textColor() != *enableTitleColor_)
        cell->setTextColor(*enableTitleColor_);
    XKTextField::drawRect(ctx, dirty);
}

void XKSkinStatusBarStaticTextField::setXKStringValue(const core::Notification& n) {
    const std::string* text = n.userInfo[xkcatalogue::kStatusBarStringKey].string();
    // A notification with no text under the key, or with a value that is not a string, clears the
    // field instead of leaving the old text.
    setStringValue(text && !text->empty() ? *text : std::string());
}

void XKSkinProcessStatusBarStaticTextField::mouseDown(ui::Event& e) {
    // The test is for exactly 2, so a third quick click, counted as 3, does not post again. The
    // base class receives the event in either case.
    if (e.clickCount() == 2)
        core::NotificationCenter::defaultCenter().post(xkcatalogue::kProcessStatusBarDoubleClickedNotification, shared_from_this());
    XKSkinStatusBarTextFieldOf::mouseDown(e);
}
