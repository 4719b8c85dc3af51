#include "views/XKToolbarPlaceholderView.h"

#include <algorithm>

#include "localize/XKLocalize.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {
ui::RegisterClass<XKToolbarPlaceholderView> registerPlaceholder("XKToolbarPlaceholderView");

constexpr double kMargin = 3.0;
constexpr double kLabelHeight = 10.0;

XKToolbarItemView* asItem(const std::shared_ptr<ui::View>& v) { return dynamic_cast<XKToolbarItemView*>(v.get()); }
}  // namespace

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
    needDisplayLabel_ = true;
    buttonSize_ = 48.0f;
}

void XKToolbarPlaceholderView::handleSkinChanged(const core::Notification&) {
    chevronColor_ = gfx::Color::calibratedRGB(0.282, 0.333, 0.428, 0.5);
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
    if (chevronImageUpper_)
        ctx.compositeToPoint(chevronImageUpper_, {r.origin.x + 3.0, r.size.height - 9.0 - chevronImageUpper_->size().height},
                             gfx::CompositeOp::SourceOver);
}

void XKToolbarPlaceholderView::setFrame(const gfx::Rect& f) {
    XKView::setFrame(f);
    visibilityPass();
}

void XKToolbarPlaceholderView::visibilityPass() {
    const double limit = frame().size.width - kXKToolbarChevronWidth;
    bool hidden = false;
    for (const auto& v : itemInfoArray_) {
        auto* item = asItem(v);
        if (!item) continue;
        const double right = item->defaultFrame().origin.x + item->frame().size.width;
        if (limit > right) {
            if (!item->superview()) {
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
    originalItemInfoArray_.insert(originalItemInfoArray_.end(), sorted.begin(), sorted.end());
    for (const auto& v : originalItemInfoArray_) {
        auto* item = asItem(v);
        if (!item) continue;
        if (item->kind() == XKToolbarItemView::kSeparator) {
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
        if (!item->getTBItemDescription().empty()) record.set("desc", item->getTBItemDescription());
        out.push_back(std::move(record));
    }
    return out;
}

std::shared_ptr<XKToolbarItemView> XKToolbarPlaceholderView::itemForRecord(const core::Dictionary& record) const {
    const core::Value* tag = record.find("tag");
    if (!tag || !tag->toInteger()) return nullptr;
    for (const auto& v : originalItemInfoArray_) {
        auto item = std::dynamic_pointer_cast<XKToolbarItemView>(v);
        if (!item || item->itemTag() != *tag->toInteger()) continue;
        if (item->kind() == XKToolbarItemView::kSeparator) return item->duplicate();
        return item;
    }
    return nullptr;
}

double XKToolbarPlaceholderView::heightForLabel(double h, bool label) const {
    if (label == needDisplayLabel_) return h;
    return label ? h + kLabelHeight : h - kLabelHeight;
}

double XKToolbarPlaceholderView::heightForSize(double h, float size) const {
    if (size == buttonSize_) return h;
    const double b = buttonSize_, s = size;
    return b > s ? h - (b - s - kLabelHeight) : h + (s - b - kLabelHeight);
}

void XKToolbarPlaceholderView::removeAllSubviews() {
    const ItemList copy = subviews();
    for (const auto& v : copy) v->removeFromSuperview();
}

void XKToolbarPlaceholderView::setupToolbar(const gfx::Rect& rect,
                                            const std::optional<std::vector<core::Dictionary>>& infoArray,
                                            bool needLabel, float size) {
    double h = heightForLabel(frame().size.height, needLabel);
    needDisplayLabel_ = needLabel;
    h = heightForSize(h, size);
    buttonSize_ = size;
    itemInfoArray_.clear();
    removeAllSubviews();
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
        item->adjustFrame();
        x += item->frame().size.width + kMargin;
    }
    setFrameSize({rect.size.width, h});
}

void XKToolbarPlaceholderView::setCurrentToolbarInfo(const std::optional<std::vector<core::Dictionary>>& infoArray) {
    if (!infoArray) return;
    double x = kMargin;
    itemInfoArray_.clear();
    removeAllSubviews();
    for (const auto& record : *infoArray) {
        auto item = itemForRecord(record);
        if (!item) continue;
        item->setDefaultFrameOrigin({x, 0});
        item->setState(XKToolbarItemView::kHidden);
        itemInfoArray_.push_back(item);
        x += item->frame().size.width + kMargin;
    }
    setFrameSize(frame().size);
}

void XKToolbarPlaceholderView::adjustItems() {
    double x = kMargin;
    itemInfoArray_.clear();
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
    if (b != needDisplayLabel_) setFrameSize({f.width, heightForLabel(f.height, b)});
    needDisplayLabel_ = b;
    itemInfoArray_.clear();
    for (const auto& v : copy)
        if (auto* item = asItem(v)) {
            item->setDisplayLabel(b);
            itemInfoArray_.push_back(v);
        }
}

void XKToolbarPlaceholderView::setButtonSize(float s) {
    const ItemList copy = itemInfoArray_;
    const gfx::Size f = frame().size;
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
    if (chevronRect().containsPoint(p)) return;
    if ((e.modifierFlags() & ui::modifier::Control) || e.type() == ui::EventType::RightMouseDown) rightMouseDown(e);
}
