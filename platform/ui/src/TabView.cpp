/*
 * Shows one page out of several, with an optional strip of tabs along the top edge. items_ holds
 * the items, which point back to their view, and selected_ is a weak reference to one of them.
 * Clicks, indexes and identifiers end in selectTabViewItem, which asks the delegate, swaps the
 * page views and lays out the new one. Drawing and hit testing share rectOfTabAtIndex, so a tab is
 * clicked where it is painted.
 */
#include "ui/TabView.h"

#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"

namespace ui {

TabView::~TabView() {
    // Items are shared and can outlive the view. Clearing the back pointer keeps it from dangling
    // and lets the item join another tab view.
    for (auto& item : items_) item->tabView_ = nullptr;
}

bool TabView::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    if (c.has("tabViewType")) {
        long t = c.integer("tabViewType");
        type_ = t == 4 || t == 5 || t == 6 ? TabViewType(t) : TabViewType::TopTabsBezelBorder;
    }
    return true;
}

void TabView::addTabViewItem(const std::shared_ptr<TabViewItem>& item) { insertTabViewItem(item, int(items_.size())); }

void TabView::insertTabViewItem(const std::shared_ptr<TabViewItem>& item, int index) {
    // An item belongs to one tab view at a time, which also keeps duplicates out of items_.
    if (!item || item->tabView_) return;
    index = std::clamp(index, 0, int(items_.size()));
    items_.insert(items_.begin() + index, item);
    item->tabView_ = this;
    // Comes after the insertion because selectTabViewItem ignores items that are not in items_.
    // The first item thus becomes selected unless the delegate refuses.
    if (!selected_.lock()) selectTabViewItem(item);
    setNeedsDisplay(true);
}

std::shared_ptr<TabViewItem> TabView::tabViewItemAtIndex(int i) const {
    return i >= 0 && i < int(items_.size()) ? items_[std::size_t(i)] : nullptr;
}

int TabView::indexOfTabViewItem(const TabViewItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return int(i);
    return -1;
}

int TabView::indexOfTabViewItemWithIdentifier(const core::Value& id) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->identifier() == id) return int(i);
    return -1;
}

void TabView::selectTabViewItem(const std::shared_ptr<TabViewItem>& item) {
    if (!item || indexOfTabViewItem(item.get()) < 0) return;
    auto current = selected_.lock();
    if (current == item) return;
    auto self = sharedAs<TabView>();
    auto d = delegate();
    if (core::respondsToSelector(d.get(), core::sel("tabViewShouldSelectTabViewItem:"))) {
        auto answer = d->perform(core::sel("tabViewShouldSelectTabViewItem:"), core::Value(item));
        // An answer that is no boolean counts as consent.
        if (!answer.toBool().value_or(true)) return;
    }
    if (current && current->view()) current->view()->removeFromSuperview();
    selected_ = item;
    layoutSelected();
    setNeedsDisplay(true);
    if (core::respondsToSelector(d.get(), core::sel("tabViewDidSelectTabViewItem:")))
        d->perform(core::sel("tabViewDidSelectTabViewItem:"), core::Value(item));
}

void TabView::selectTabViewItemAtIndex(int i) { selectTabViewItem(tabViewItemAtIndex(i)); }

void TabView::selectTabViewItemWithIdentifier(const core::Value& id) {
    // An unknown identifier gives index -1, which becomes a null item, and the selection stays as
    // it is.
    selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(id));
}

gfx::Rect TabView::contentRect() const {
    gfx::Rect b = bounds();
    switch (type_) {
    case TabViewType::NoTabsNoBorder: return b;
    case TabViewType::NoTabsBezelBorder:
    case TabViewType::NoTabsLineBorder: return b.inset(1, 1);
    // The page ends at maxY - kTabHeight, where the tabs begin, and leaves 1 on the other three
    // sides for the border. The max calls stop a tiny view from yielding a negative size.
    default: return {b.x() + 1, b.y() + 1, std::max(0.0, b.width() - 2), std::max(0.0, b.height() - kTabHeight - 1)};
    }
}

// Tabs sit side by side from an offset of 8, each as wide as its rounded-up label plus 20. Labels
// measuring 30.2 and 40 give widths of 51 and 60, so the second tab starts 59 from the left edge.
gfx::Rect TabView::rectOfTabAtIndex(int i) const {
    if (type_ != TabViewType::TopTabsBezelBorder || i < 0 || i >= int(items_.size())) return {};
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(12);
    double x = bounds().x() + 8;
    for (int k = 0; k <= i; ++k) {
        double w = std::ceil(gfx::textMeasurer().measure(items_[std::size_t(k)]->label(), a).width) + 20;
        if (k == i) return {x, bounds().maxY() - kTabHeight, w, kTabHeight};
        x += w;
    }
    return {};
}

// Also runs on every resize, so the view is added only if it is not yet a child. Pages that are
// not selected keep their old frame until they are.
void TabView::layoutSelected() {
    auto item = selected_.lock();
    if (!item || !item->view()) return;
    item->view()->setFrame(contentRect());
    if (item->view()->superview().get() != this) addSubview(item->view());
}

void TabView::resizeSubviewsWithOldSize(gfx::Size) { layoutSelected(); }

void TabView::drawBorder(gfx::GraphicsContext& ctx, const gfx::Rect& content) {
    ctx.setFillColor(gfx::Color::calibratedRGB(0.65, 0.65, 0.65));
    ctx.frameRect(content.inset(-1, -1));
}

void TabView::drawTab(gfx::GraphicsContext& ctx, const TabViewItem& item, const gfx::Rect& r, bool selected) {
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(12);
    ctx.setFillColor(selected ? gfx::Color::white() : gfx::Color::calibratedRGB(0.86, 0.86, 0.86));
    ctx.fillRect(r.inset(0, 1));
    ctx.setFillColor(gfx::Color::calibratedRGB(0.6, 0.6, 0.6));
    ctx.frameRect(r.inset(0, 1));
    gfx::Size s = gfx::textMeasurer().measure(item.label(), a);
    // The 10 is half of the 20 that rectOfTabAtIndex adds, which centres the label.
    ctx.drawString(item.label(), {r.x() + 10, r.y() + (r.height() - s.height) / 2}, a);
}

void TabView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (type_ == TabViewType::NoTabsNoBorder) return;
    drawBorder(ctx, contentRect());
    if (type_ != TabViewType::TopTabsBezelBorder) return;
    auto selected = selected_.lock();
    for (int i = 0; i < int(items_.size()); ++i)
        drawTab(ctx, *items_[std::size_t(i)], rectOfTabAtIndex(i), items_[std::size_t(i)] == selected);
}

bool TabView::decodeElement(DescriptionElement& element) {
    if (element.name() != "tab") return View::decodeElement(element);
    const Coder& a = element.attributes();
    auto item = std::make_shared<TabViewItem>(core::Value(a.string("identifier")));
    item->setLabel(a.string("label"));
    // The empty frame is replaced by layoutSelected once the tab is selected. The item is added
    // after its children are decoded, so a bad child leaves no partial tab behind.
    auto page = core::make<View>(gfx::Rect{});
    for (auto& made : element.makeChildren("view", "View")) {
        auto sub = std::dynamic_pointer_cast<View>(made);
        if (!sub) return element.fail("a <view> is no view");
        page->addSubview(sub);
    }
    item->setView(page);
    addTabViewItem(item);
    return true;
}

void TabView::mouseDown(Event& e) {
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    for (int i = 0; i < int(items_.size()); ++i)
        if (rectOfTabAtIndex(i).containsPoint(p)) {
            selectTabViewItemAtIndex(i);
            return;
        }
    View::mouseDown(e);
}

}  // namespace ui
