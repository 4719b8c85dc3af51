/*
 * Runs a customizable toolbar whose items may not all fit. initToolbarView records the nib's
 * items; setupToolbar or setCurrentToolbarInfo then picks from them by saved records, places them
 * left to right and resizes the view. Each setFrame runs visibilityPass, which keeps the items
 * that fit as subviews and takes the others out. A click on the chevron strip moves the hidden
 * buttons into a temporary menu window, run by a modal loop until a press, a close request or loss
 * of focus. itemInfoArray_ is the current order, shown or hidden.
 */
#include "views/XKToolbarPlaceholderView.h"

#include <algorithm>

#include "core/Bundle.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"
#include "ui/ImageObject.h"
#include "ui/MouseTracking.h"
#include "ui/Window.h"
#include "views/XKToolbarPlaceholderMenuWindow.h"

namespace {
ui::RegisterClass<XKToolbarPlaceholderView> registerPlaceholder("XKToolbarPlaceholderView");

constexpr double kMargin = 3.0;
constexpr double kLabelHeight = 10.0;
// A release this close to the press (either way, on both axes) is a click on the chevron.
constexpr double kClickTolerance = 2.0;

// Gives null for a subview that is not a toolbar item; the loops below skip those.
XKToolbarItemView* asItem(const std::shared_ptr<ui::View>& v) { return dynamic_cast<XKToolbarItemView*>(v.get()); }

// An image of the application's resources by its file name, the way the platform finds named images.
gfx::ImagePtr namedImage(std::string_view fileName) {
    auto path = core::Bundle::mainBundle()->pathForResource(fileName, "");
    return path ? gfx::Image::fromFile(*path) : nullptr;
}
}  // namespace

// Orders by left edge and gives 0 for equal ones, which the stable sort then leaves in subview
// order.
int XKToolbarItemSort(const ui::View& a, const ui::View& b) {
    if (b.frame().origin.x > a.frame().origin.x) return -1;
    if (a.frame().origin.x > b.frame().origin.x) return 1;
    return 0;
}

void XKToolbarPlaceholderView::initVariables() {
    XKView::initVariables();
    chevronImageUpper_.reset();
    chevronImageBellow_.reset();
    chevronColor_.reset();
    needChevron_ = false;
    itemInfoArray_.clear();
    originalItemInfoArray_.clear();
    defaultItemInfoArray_.clear();
    // The label and size set here describe the height the view has at the start. heightForLabel
    // and heightForSize add to or take from that height, so the nib's frame has to suit large
    // buttons with labels.
    needDisplayLabel_ = true;
    buttonSize_ = 48.0f;
    chevronMustClose_ = false;
    inShowChevronMenu_ = false;
}

void XKToolbarPlaceholderView::addNotifications() {
    XKView::addNotifications();
    // A weak reference keeps the notification center from holding the view alive, and a notice
    // after its end does nothing. sharedAs needs an existing shared owner, so this cannot run from
    // a constructor.
    std::weak_ptr<XKToolbarPlaceholderView> weak = sharedAs<XKToolbarPlaceholderView>();
    core::NotificationCenter::defaultCenter().addObserver(this, kXKToolbarChevronMenuRequireCloseNotification,
                                                          [weak](const core::Notification& n) {
                                                              if (auto self = weak.lock()) self->chevronCloseNotifier(n);
                                                          });
}

void XKToolbarPlaceholderView::handleSkinChanged(const core::Notification&) {
    chevronColor_ = gfx::Color::calibratedRGB(0.282, 0.333, 0.428, 0.5);
    // A resource that is not found gives a null image, and drawRect then leaves out that part of
    // the chevron.
    chevronImageUpper_ = namedImage("toolbarChevron1.tif");
    chevronImageBellow_ = namedImage("toolbarChevron2.tif");
    setNeedsDisplay(true);
}

gfx::Rect XKToolbarPlaceholderView::chevronRect() const {
    const gfx::Size f = frame().size;
    return {f.width - kXKToolbarChevronWidth, 0, kXKToolbarChevronWidth, f.height};
}

void XKToolbarPlaceholderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (!needChevron_) return;
    const gfx::Rect r = chevronRect();
    if (chevronColor_) {
        ctx.setFillColor(*chevronColor_);
        ctx.fillRect(r, gfx::CompositeOp::SourceOver);
    }
    if (chevronImageBellow_)
        ctx.compositeToPoint(chevronImageBellow_, {r.origin.x + 3.0, 6.0}, gfx::CompositeOp::SourceOver);
    // Placed so that its upper edge is 9 below the strip's: with a height of 58 and an image 8
    // high, y is 41.
    if (chevronImageUpper_)
        ctx.compositeToPoint(chevronImageUpper_, {r.origin.x + 3.0, r.size.height - 9.0 - chevronImageUpper_->size().height},
                             gfx::CompositeOp::SourceOver);
}

void XKToolbarPlaceholderView::setFrame(const gfx::Rect& f) {
    XKView::setFrame(f);
    visibilityPass();
}

void XKToolbarPlaceholderView::visibilityPass() {
    // The strip's width is set aside even when no chevron is needed, so an item that would reach
    // into it is hidden.
    const double limit = frame().size.width - kXKToolbarChevronWidth;
    bool hidden = false;
    for (const auto& v : itemInfoArray_) {
        auto* item = asItem(v);
        if (!item) continue;
        // Uses the default origin, because the chevron menu gives a hidden item another one. Left
        // edges grow along the list, so once one item fails, those after it fail too. With a limit
        // of 100, an item at 3 that is 52 wide ends at 55 and stays; the next, at 58 and equally
        // wide, ends at 110 and is hidden.
        const double right = item->defaultFrame().origin.x + item->frame().size.width;
        if (limit > right) {
            if (!item->superview()) {
                // The item may come back from the menu with the menu's origin, so it is set in
                // place before it is added.
                item->setFrameOrigin(item->defaultFrame().origin);
                addSubview(v);
            }
            item->setState(XKToolbarItemView::kShown);
        } else {
            if (item->superview()) item->removeFromSuperview();
            item->setState(XKToolbarItemView::kHidden);
            hidden = true;
        }
    }
    needChevron_ = hidden;
}

void XKToolbarPlaceholderView::initToolbarView() {
    ItemList sorted = subviews();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return XKToolbarItemSort(*a, *b) < 0; });
    // Appends to the list, so this should run once after initVariables; a second run would enter
    // the same views again.
    originalItemInfoArray_.insert(originalItemInfoArray_.end(), sorted.begin(), sorted.end());
    for (const auto& v : originalItemInfoArray_) {
        auto* item = asItem(v);
        if (!item) continue;
        if (item->kind() == XKToolbarItemView::kSeparator) {
            // Separators share the tag -1, so a record with that tag finds the first separator,
            // and itemForRecord copies it.
            item->setItemTag(-1);
            if (auto loc = XKLocalize::getLocalizeObject())
                item->setTBItemDescription(loc->getLocalizedString("IDGZ_PV2_SEPARATOR"));
        } else if (item->kind() == XKToolbarItemView::kButton) {
            item->setTBItemDescription(item->getLabelString());
        }
    }
    makeDefaultItemsInfoArray();
}

void XKToolbarPlaceholderView::makeDefaultItemsInfoArray() {
    // Taken in subview order, not in the sorted order used for originalItemInfoArray_.
    defaultItemInfoArray_.insert(defaultItemInfoArray_.end(), subviews().begin(), subviews().end());
}

std::vector<core::Dictionary> XKToolbarPlaceholderView::getToolbarItemInfo(const ItemList& items) {
    std::vector<core::Dictionary> out;
    for (const auto& v : items) {
        auto* item = asItem(v);
        if (!item) continue;
        core::Dictionary record;
        record.set("tag", item->itemTag());
        record.set("kind", item->kind());
        // The description and icon are left out when there is none, so a reader has to expect them
        // to be missing. itemForRecord needs only the tag.
        if (!item->getTBItemDescription().empty()) record.set("desc", item->getTBItemDescription());
        if (auto icon = item->iconImage()) record.set("icon", ui::ImageObject::value(std::move(icon)));
        out.push_back(std::move(record));
    }
    return out;
}

std::shared_ptr<XKToolbarItemView> XKToolbarPlaceholderView::itemForRecord(const core::Dictionary& record) const {
    const core::Value* tag = record.find("tag");
    // A record without a whole-number tag gives no item, and the callers skip it, as they do one
    // whose tag matches nothing.
    if (!tag || !tag->toInteger()) return nullptr;
    for (const auto& v : originalItemInfoArray_) {
        auto item = std::dynamic_pointer_cast<XKToolbarItemView>(v);
        if (!item || item->itemTag() != *tag->toInteger()) continue;
        // Buttons are returned themselves, so a list should name each one once; a repeated tag
        // would put the same view in twice. Separators are copied and may repeat.
        if (item->kind() == XKToolbarItemView::kSeparator) return item->duplicate();
        return item;
    }
    return nullptr;
}

double XKToolbarPlaceholderView::heightForLabel(double h, bool label) const {
    // Compares with the state still in force, so it has to be called before needDisplayLabel_ is
    // changed; afterwards it would see no difference.
    if (label == needDisplayLabel_) return h;
    return label ? h + kLabelHeight : h - kLabelHeight;
}

double XKToolbarPlaceholderView::heightForSize(double h, float size) const {
    if (size == buttonSize_) return h;
    const double b = buttonSize_, s = size;
    // A change of button size alters the height by 10 less than the buttons change. From 48 to 30
    // the view loses 18 - 10 = 8, and from 30 to 48 it gains 8. As with the label, buttonSize_
    // must still hold the old size.
    return b > s ? h - (b - s - kLabelHeight) : h + (s - b - kLabelHeight);
}

void XKToolbarPlaceholderView::removeAllSubviews() {
    // Walks a copy, since each removal changes the view's own list.
    const ItemList copy = subviews();
    for (const auto& v : copy) v->removeFromSuperview();
}

void XKToolbarPlaceholderView::setupToolbar(const gfx::Rect& rect,
                                            const std::optional<std::vector<core::Dictionary>>& infoArray,
                                            bool needLabel, float size) {
    // Each height step is worked out before its field is overwritten, and the second starts from
    // the result of the first.
    double h = heightForLabel(frame().size.height, needLabel);
    needDisplayLabel_ = needLabel;
    h = heightForSize(h, size);
    buttonSize_ = size;
    itemInfoArray_.clear();
    removeAllSubviews();
    // No list at all means the nib's original items, whereas an empty list means an empty toolbar.
    if (infoArray) {
        for (const auto& record : *infoArray)
            if (auto item = itemForRecord(record)) itemInfoArray_.push_back(item);
    } else {
        itemInfoArray_ = originalItemInfoArray_;
    }
    double x = kMargin;
    for (const auto& v : itemInfoArray_) {
        auto* item = asItem(v);
        if (!item) continue;
        item->setDefaultFrameOrigin({x, 0});
        item->setDisplayLabel(needDisplayLabel_);
        item->setButtonSize(buttonSize_);
        // Needed although setDisplayLabel may already have laid the item out, because the size was
        // set after it. The width read below depends on it. Items 52 and 62 wide land at 3 and 58,
        // and the next would start at 123.
        item->adjustFrame();
        x += item->frame().size.width + kMargin;
    }
    // Comes last: the items are in no view at this point, and the visibility pass behind setFrame
    // is what adds those that fit.
    setFrameSize({rect.size.width, h});
}

void XKToolbarPlaceholderView::setCurrentToolbarInfo(const std::optional<std::vector<core::Dictionary>>& infoArray) {
    // No list changes nothing here, unlike in setupToolbar, where it brings the originals back.
    if (!infoArray) return;
    double x = kMargin;
    itemInfoArray_.clear();
    removeAllSubviews();
    for (const auto& record : *infoArray) {
        auto item = itemForRecord(record);
        if (!item) continue;
        // Label, size and layout are left as they are, so the widths added up here come from the
        // last adjustFrame of each item.
        item->setDefaultFrameOrigin({x, 0});
        item->setState(XKToolbarItemView::kHidden);
        itemInfoArray_.push_back(item);
        x += item->frame().size.width + kMargin;
    }
    // The size is the same; the call is there for the visibility pass, which adds the fitting
    // items back and marks them shown.
    setFrameSize(frame().size);
}

void XKToolbarPlaceholderView::adjustItems() {
    double x = kMargin;
    itemInfoArray_.clear();
    // Rebuilds the list from the current subviews, so hidden items, which are in no view, drop out
    // of it.
    for (const auto& v : subviews()) {
        auto* item = asItem(v);
        if (!item) continue;
        item->adjustFrame();
        item->setDefaultFrameOrigin({x, 0});
        item->setState(item->superview().get() == this ? XKToolbarItemView::kShown : XKToolbarItemView::kHidden);
        itemInfoArray_.push_back(v);
        x += item->frame().size.width + kMargin;
    }
}

void XKToolbarPlaceholderView::setDisplayLabel(bool b) {
    const ItemList copy = itemInfoArray_;
    const gfx::Size f = frame().size;
    // Resized while itemInfoArray_ is still full, since a visibility pass walks that list, and
    // before needDisplayLabel_ changes, since heightForLabel compares with it.
    if (b != needDisplayLabel_) setFrameSize({f.width, heightForLabel(f.height, b)});
    needDisplayLabel_ = b;
    itemInfoArray_.clear();
    for (const auto& v : copy)
        if (auto* item = asItem(v)) {
            // Widths may change here, but the items' left edges stay; setupToolbar and adjustItems
            // are what space them out again.
            item->setDisplayLabel(b);
            itemInfoArray_.push_back(v);
        }
}

void XKToolbarPlaceholderView::setButtonSize(float s) {
    const ItemList copy = itemInfoArray_;
    const gfx::Size f = frame().size;
    // The same order as in setDisplayLabel: resize first, with the old size and the full list
    // still in place.
    if (s != buttonSize_) setFrameSize({f.width, heightForSize(f.height, s)});
    buttonSize_ = s;
    itemInfoArray_.clear();
    for (const auto& v : copy)
        if (auto* item = asItem(v)) {
            item->setButtonSize(s);
            itemInfoArray_.push_back(v);
        }
}

void XKToolbarPlaceholderView::rightMouseDown(ui::Event& e) {
    core::Dictionary info;
    info.set("view", shared_from_this());
    // An event made on the stack has no owner to share; the notification then carries the view only.
    if (auto event = std::dynamic_pointer_cast<ui::Event>(e.weak_from_this().lock())) info.set("event", event);
    core::NotificationCenter::defaultCenter().post(kXKToolbarRequireContextMenuNotification, shared_from_this(),
                                                   std::move(info));
}

void XKToolbarPlaceholderView::mouseDown(ui::Event& e) {
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    // A click in the chevron strip belongs to the chevron, never to the context menu.
    if (chevronRect().containsPoint(p)) {
        ui::MouseTracking tracking(*this);
        // Focus lost or no release at all: no click.
        if (tracking.run({}) != ui::MouseTracking::End::Released) return;
        const gfx::Point up = tracking.locationInView(*tracking.endEvent());
        // A square of 4 by 4 centred on the press. After a press at (100, 20), a release at (101,
        // 19) opens the menu and one at (104, 20) does not.
        const gfx::Rect tolerance{p.x - kClickTolerance, p.y - kClickTolerance, 2 * kClickTolerance, 2 * kClickTolerance};
        if (tolerance.containsPoint(up)) doChevronMenu(chevronRect());
        return;
    }
    // A press with Control held counts as a right click.
    if ((e.modifierFlags() & ui::modifier::Control) || e.type() == ui::EventType::RightMouseDown) rightMouseDown(e);
}

void XKToolbarPlaceholderView::viewWillMoveToWindow(ui::Window* newWindow) {
    XKView::viewWillMoveToWindow(newWindow);
    // Taken out of its window while the menu hangs from it: the client is letting the toolbar go.
    if (inShowChevronMenu_ && newWindow != window()) requireChevronMenuClose();
}

void XKToolbarPlaceholderView::chevronCloseNotifier(const core::Notification&) { requireChevronMenuClose(); }

void XKToolbarPlaceholderView::requireChevronMenuClose() {
    // The flag ends the menu; the event merely gets the waiting loop to look at it. With no menu
    // open the flag stays set, and the next menu closes after one pass.
    chevronMustClose_ = true;
    if (inShowChevronMenu_) wakeChevronMenu();
}

void XKToolbarPlaceholderView::wakeChevronMenu() {
    auto& app = ui::Application::shared();
    // The menu's loop listens for every kind of event, so this one, which carries no input, is
    // enough to make it test its end conditions.
    app.postEvent(ui::Event::other(ui::EventType::ApplicationDefined, app.currentTime()));
}

void XKToolbarPlaceholderView::doChevronMenu(const gfx::Rect& r) {
    ui::Window* window = this->window();
    if (!window) return;
    // The client may let the toolbar go while its menu runs; it is destroyed only once the session
    // has ended, when the last of these holds goes.
    auto self = sharedAs<XKToolbarPlaceholderView>();
    auto& app = ui::Application::shared();
    const gfx::Point anchor = window->convertBaseToScreen(convertPointToView(r.origin, nullptr));

    ItemList shown;
    double total = 0, height = 0;
    for (const auto& v : itemInfoArray_) {
        auto* item = asItem(v);
        // Separators are left out: the menu offers only buttons that did not fit.
        if (!item || item->state() != XKToolbarItemView::kHidden || item->kind() != XKToolbarItemView::kButton) continue;
        item->setDisplayLabel(true);
        const gfx::Size size = item->frame().size;
        // Packed edge to edge from 0 in the menu's coordinates: widths of 52 and 62 start at 0 and
        // 52 and total 114. The default frame is not touched.
        item->setFrame({total, 0, size.width, size.height});
        shown.push_back(v);
        total += size.width;
        height = std::max(height, size.height);
    }
    // Right edge under the strip's right edge, top edge at the strip's bottom.
    auto menu = XKToolbarPlaceholderMenuWindow::toolbarPlaceholderMenuWindow(
        {anchor.x - total + r.size.width, anchor.y - height, total, height});
    if (!menu) return;
    for (const auto& v : shown) menu->contentView()->addSubview(v);

    auto& center = core::NotificationCenter::defaultCenter();
    // Listens to this toolbar's window only. Capturing a plain this is enough, as self keeps the
    // view alive and the observation is removed before the method returns.
    const core::ObservationId windowClosing = center.addObserver(
        this, ui::kWindowWillCloseNotification, window->shared_from_this(),
        [this](const core::Notification&) { requireChevronMenuClose(); });
    // Set before the session begins: from here on a close request also wakes the loop. An earlier
    // one left only chevronMustClose_, which is tested once the session exists.
    inShowChevronMenu_ = true;
    // The session makes the menu the modal window: of what the loop dispatches, only the menu's
    // own buttons take input. The loop is the one every press-drag-release runs; it waits in the
    // modal mode, so the modal panels' timers fire meanwhile, and it ends on focus loss.
    const ui::ModalSessionPtr session = app.beginModalSession(menu);
    // A close asked for before the menu opened (or an application already ending) leaves it one pass.
    if (chevronMustClose_ || session->stopCode != ui::kRunContinuesResponse) wakeChevronMenu();
    {
        ui::MouseTracking tracking(*this, menu.get());
        // A release must not end the loop, or the menu would be gone as soon as the mouse button
        // comes up.
        tracking.setEventMask(ui::mask::Any).setEndsOnRelease(false).setMode(core::RunLoopMode::ModalPanel);
        tracking.run([&](ui::Event& event) {
            app.sendEvent(event.sharedAs<ui::Event>());
            // A press anywhere ends the menu, once the menu's own buttons have had it.
            const bool ends = session->stopCode != ui::kRunContinuesResponse || chevronMustClose_ ||
                              event.type() == ui::EventType::LeftMouseDown;
            return ends ? ui::MouseTracking::Step::Stop : ui::MouseTracking::Step::Continue;
        });
    }
    inShowChevronMenu_ = false;
    // Cleared so that the request which closed this menu does not also cut the next one short.
    chevronMustClose_ = false;
    app.endModalSession(session);
    center.removeObservation(windowClosing);
    menu->orderOut();
    // The items leave the menu in no view; the next visibility pass puts back those that fit.
    for (const auto& v : shown)
        if (v->superview() == menu->contentView()) v->removeFromSuperview();
}
