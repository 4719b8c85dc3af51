#include "views/XKTableView.h"

#include <algorithm>
#include <functional>

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "ui/ClassRegistry.h"
#include "ui/Window.h"

namespace {
ui::RegisterClass<XKTableView> registerTable("XKTableView");
ui::RegisterClass<XKOutlineView> registerOutline("XKOutlineView");
ui::RegisterClass<XKTableHeaderCell> registerHeaderCell("XKTableHeaderCell");
ui::RegisterClass<XKTableCornerView> registerCorner("XKTableCornerView");
ui::RegisterClass<XKTextView> registerTextView("XKTextView");
ui::RegisterClass<PVDiaryTextView> registerDiary("PVDiaryTextView");

std::optional<gfx::Color> skinColorOf(const core::Notification& n, std::uint32_t id) {
    auto skin = XKSkinFromUserInfo(n.userInfo);
    return skin ? skin->colorWithInfoID(id) : std::nullopt;
}

// The selector entry through which the skin reaches one of these classes.
template <typename T>
core::SelectorTable::Entry skinEntry() {
    return {core::sel(XKSkinChangedSelectorName), [](core::Object& self, const core::Value& argument) {
                if (auto n = std::dynamic_pointer_cast<core::Notification>(argument.object()))
                    static_cast<T&>(self).handleSkinChanged(*n);
                return core::Value();
            }};
}

// Draws the data cells of one row, without the platform's selection fill under them.
void drawRowCells(ui::TableView& table, gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip,
                  const std::function<void(ui::Cell&, ui::TableColumn*)>& prepare) {
    const auto& columns = table.tableColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        const auto& column = columns[std::size_t(i)];
        if (column->isHidden() || !column->dataCell()) continue;
        const gfx::Rect f = table.cellFrameForDrawing(i, row);
        if (!f.intersects(clip)) continue;
        prepare(*column->dataCell(), column.get());
        column->dataCell()->drawWithFrame(ctx, f, table);
    }
}

// The background, the selection, the rows and the grid, as the platform's table draws them but
// with the skinned selection fill.
void drawTable(ui::TableView& table, gfx::GraphicsContext& ctx, const gfx::Rect& dirty,
               const std::function<void()>& highlight, const std::function<void(int)>& drawRow) {
    ctx.setFillColor(table.backgroundColor());
    ctx.fillRect(dirty);
    const double h = table.rowHeight() + table.intercellSpacing().height;
    if (table.usesAlternatingRowBackgroundColors()) {
        const int first = std::max(0, int(dirty.minY() / h)), last = int(dirty.maxY() / h) + 1;
        ctx.setFillColor(gfx::Color::calibratedRGB(0.95, 0.96, 0.98));
        for (int row = first; row <= last; ++row)
            if (row % 2) ctx.fillRect({dirty.x(), row * h, dirty.width(), h});
    }
    highlight();
    if (table.numberOfRows() > 0) {
        const int first = std::max(0, int(dirty.minY() / h));
        const int last = std::min(table.numberOfRows() - 1, int(dirty.maxY() / h));
        for (int row = first; row <= last; ++row) drawRow(row);
    }
    table.drawGridInClipRect(ctx, dirty);
}
}  // namespace

// Registration

void XKSkinFollower::observe(core::Object& object) {
    core::NotificationCenter::defaultCenter().addObserver(&object, core::sel(XKSkinChangedSelectorName), XKSkinChangeSkin);
}

void XKSkinFollower::announce(const std::shared_ptr<core::Object>& object) {
    core::Dictionary info{{XKSKeyControl, core::Value(object)},
                          {XKSKeySelector, core::Value(std::string(XKSkinChangedSelectorName))}};
    core::NotificationCenter::defaultCenter().post(XKSkinControlIsCreated, object, std::move(info));
}

// Selection fill

std::optional<gfx::Color> XKSelectionFill::highlightColor(ui::TableView& table, int row) {
    (void)row;
    const auto& columns = table.tableColumns();
    if (columns.empty() || !columns.front()->dataCell()) return std::nullopt;
    const bool key = table.window() && table.window()->isKeyWindow();
    return key ? gfx::Color::calibratedRGB(0.22, 0.46, 0.84) : gfx::Color::calibratedRGB(0.8, 0.8, 0.8);
}

void XKSelectionFill::draw(ui::TableView& table, gfx::GraphicsContext& ctx, double inset) {
    const int row = table.selectedRow();
    if (row == -1 || table.tableColumns().empty()) return;
    gfx::Rect r = table.rectOfRow(row);
    const auto color = highlightColor(table, row);
    if (!color) return;
    r = r.inset(inset, inset);
    ctx.setFillColor(*color);
    ctx.fillRect(r, gfx::CompositeOp::Copy);
}

// XKTableView

XKTableView::~XKTableView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKTableView::selectorTable() const {
    static const core::SelectorTable table(ui::TableView::selectorTable(), {skinEntry<XKTableView>()});
    return table;
}

void XKTableView::addNotifications() { XKSkinFollower::observe(*this); }
void XKTableView::notifyControlIsCreated() { XKSkinFollower::announce(shared_from_this()); }

void XKTableView::awakeFromNib() {
    ui::TableView::awakeFromNib();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    setAllowsColumnSelection(false);
    setCornerView(core::make<XKTableCornerView>(gfx::Rect{}));
    for (const auto& column : tableColumns()) {
        auto old = column->headerCell();
        if (!old) continue;
        auto cell = core::make<XKTableHeaderCell>(old->stringValue());
        if (!cell) continue;
        cell->setDrawsBackground(true);
        column->setHeaderCell(cell);
    }
}

void XKTableView::handleSkinChanged(const core::Notification& n) {
    if (auto background = skinColorOf(n, 0x10000004)) setBackgroundColor(*background);
    if (auto grid = skinColorOf(n, 0x1000000C)) setGridColor(*grid);
}

void XKTableView::highlightSelectionInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip) {
    (void)clip;
    XKSelectionFill::draw(*this, ctx, 1.0);
}

void XKTableView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawTable(*this, ctx, dirty, [&] { highlightSelectionInClipRect(ctx, dirty); },
              [&](int row) { drawRow(ctx, row, dirty); });
}

void XKTableView::drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) {
    drawRowCells(*this, ctx, row, clip, [&](ui::Cell& cell, ui::TableColumn* column) { prepareCell(cell, column, row); });
}

// XKOutlineView

XKOutlineView::~XKOutlineView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKOutlineView::selectorTable() const {
    static const core::SelectorTable table(ui::OutlineView::selectorTable(), {skinEntry<XKOutlineView>()});
    return table;
}

void XKOutlineView::addNotifications() { XKSkinFollower::observe(*this); }
void XKOutlineView::notifyControlIsCreated() { XKSkinFollower::announce(shared_from_this()); }

void XKOutlineView::awakeFromNib() {
    ui::OutlineView::awakeFromNib();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

void XKOutlineView::handleSkinChanged(const core::Notification& n) {
    if (auto background = skinColorOf(n, 0x10000004)) setBackgroundColor(*background);
}

void XKOutlineView::highlightSelectionInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip) {
    (void)clip;
    XKSelectionFill::draw(*this, ctx, 0.0);
}

void XKOutlineView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawTable(*this, ctx, dirty, [&] { highlightSelectionInClipRect(ctx, dirty); },
              [&](int row) { drawRow(ctx, row, dirty); });
}

void XKOutlineView::drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) {
    // The cells and the disclosure triangle, without the platform's selection fill: the
    // outline's own fill was drawn before the rows.
    drawRowCells(*this, ctx, row, clip, [&](ui::Cell& cell, ui::TableColumn* column) { prepareCell(cell, column, row); });
    auto item = itemAtRow(row);
    auto column = outlineTableColumn();
    const int ci = column ? columnWithIdentifier(column->identifier()) : 0;
    auto* source = dynamic_cast<ui::OutlineDataSource*>(dataSource().get());
    if (!item || !source || !source->isItemExpandable(item)) return;
    const gfx::Rect f = frameOfCellAtColumn(ci, row);
    const double x = f.x() + levelForRow(row) * indentationPerLevel() + 4, cy = f.midY(), s = 4;
    gfx::Path triangle;
    if (isItemExpanded(item.get())) {
        triangle.moveTo({x, cy - s / 2});
        triangle.lineTo({x + 2 * s, cy - s / 2});
        triangle.lineTo({x + s, cy + s});
    } else {
        triangle.moveTo({x, cy - s});
        triangle.lineTo({x + 1.5 * s, cy});
        triangle.lineTo({x, cy + s});
    }
    triangle.close();
    ctx.setFillColor(gfx::Color::calibratedRGB(0.35, 0.35, 0.35));
    ctx.fillPath(triangle);
}

// XKTableHeaderCell

XKTableHeaderCell::~XKTableHeaderCell() { core::NotificationCenter::defaultCenter().removeObserver(this); }

bool XKTableHeaderCell::init() {
    if (!ui::TableHeaderCell::init()) return false;
    finishInit();
    return true;
}

bool XKTableHeaderCell::initWithCoder(ui::Coder& coder) {
    if (!ui::TableHeaderCell::initWithCoder(coder)) return false;
    finishInit();
    return true;
}

void XKTableHeaderCell::finishInit() {
    drawTextColor_.reset();
    gridColor_.reset();
    addNotifications();
    notifyControlIsCreated();
    setDrawsBackground(true);
}

std::shared_ptr<ui::Cell> XKTableHeaderCell::copy() const {
    auto cell = std::make_shared<XKTableHeaderCell>(*this);
    // The copy follows the skin on its own.
    cell->addNotifications();
    return cell;
}

const core::SelectorTable& XKTableHeaderCell::selectorTable() const {
    static const core::SelectorTable table(ui::TableHeaderCell::selectorTable(), {skinEntry<XKTableHeaderCell>()});
    return table;
}

void XKTableHeaderCell::addNotifications() {
    core::NotificationCenter::defaultCenter().removeObserver(this);
    XKSkinFollower::observe(*this);
}

void XKTableHeaderCell::notifyControlIsCreated() { XKSkinFollower::announce(shared_from_this()); }

void XKTableHeaderCell::handleSkinChanged(const core::Notification& n) {
    drawTextColor_ = gfx::Color::white();
    setTextColor(drawTextColor_);
    if (auto background = skinColorOf(n, 0x1000000D)) setBackgroundColor(background);
    gridColor_ = skinColorOf(n, 0x1000000C);
}

void XKTableHeaderCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    (void)view;
    gfx::GraphicsStateSaver saver(ctx);
    // Without a grid colour the line takes whatever colour is current.
    if (gridColor_) ctx.setFillColor(*gridColor_);
    ctx.frameRect(frame, 1.0);
    if (backgroundColor()) {
        ctx.setFillColor(*backgroundColor());
        ctx.fillRect({frame.x(), frame.y(), frame.width() - 1.0, frame.height() - 1.0}, gfx::CompositeOp::Copy);
    }
    const std::string title = stringValue();
    if (title.empty()) return;
    if (drawTextColor_) {
        gfx::TextAttributes attributes(gfx::Font::systemFont(11.0), *drawTextColor_);
        attributes.lineBreak = gfx::LineBreakMode::Clip;
        ctx.drawStringInRect(title, {frame.x() + 5.0, frame.y() + 1.0, frame.width() - 5.0, frame.height() - 1.0},
                             attributes);
    } else {
        ctx.drawStringInRect(title, frame, gfx::TextAttributes());
    }
}

// XKTableCornerView

void XKTableCornerView::handleSkinChanged(const core::Notification& n) {
    setBackColor(skinColor(n, 0x1000000D));
    gridColor_ = skinColor(n, 0x1000000C);
    setNeedsDisplay(true);
}

void XKTableCornerView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    const gfx::Rect b = bounds();
    if (gridColor_) ctx.setFillColor(*gridColor_);
    ctx.frameRect(b, 1.0);
    drawBackColor(ctx, {b.x(), b.y() + 1.0, b.width(), b.height() - 1.0});
}

// XKTextView

XKTextView::~XKTextView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKTextView::selectorTable() const {
    static const core::SelectorTable table(ui::TextView::selectorTable(), {skinEntry<XKTextView>()});
    return table;
}

bool XKTextView::initWithFrame(const gfx::Rect& frame) {
    if (!ui::TextView::initWithFrame(frame)) return false;
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    return true;
}

void XKTextView::awakeFromNib() {
    ui::TextView::awakeFromNib();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

void XKTextView::initVariables() { canPerformDrag_ = true; }

void XKTextView::addNotifications() {
    // Loaded views run the steps again on waking; one observation is enough.
    core::NotificationCenter::defaultCenter().removeObserver(this);
    XKSkinFollower::observe(*this);
}

void XKTextView::notifyControlIsCreated() { XKSkinFollower::announce(shared_from_this()); }

void XKTextView::handleSkinChanged(const core::Notification& n) {
    if (auto background = skinColorOf(n, 0x10000004)) setBackgroundColor(*background);
    if (auto text = skinColorOf(n, 0x1000000A)) {
        setTextColor(*text);
        setInsertionPointColor(*text);
    }
}

XKDragOperation XKTextView::acceptedOperation(const XKDraggingInfo& info) {
    for (const auto& type : info.pasteboardTypes)
        if (type == kXKStringPboardType || type == kXKFilenamesPboardType) return XKDragOperation::Copy;
    return XKDragOperation::None;
}

XKDragOperation XKTextView::draggingEntered(const XKDraggingInfo& info) {
    return canPerformDrag_ ? acceptedOperation(info) : XKDragOperation::None;
}

XKDragOperation XKTextView::draggingUpdated(const XKDraggingInfo& info) {
    return canPerformDrag_ ? acceptedOperation(info) : XKDragOperation::None;
}

bool XKTextView::prepareForDragOperation(const XKDraggingInfo& info) {
    return canPerformDrag_ && acceptedOperation(info) != XKDragOperation::None;
}

bool XKTextView::performDragOperation(const XKDraggingInfo& info) {
    return canPerformDrag_ && acceptedOperation(info) != XKDragOperation::None;
}

// PVDiaryTextView

namespace {
bool carriesFiles(const XKDraggingInfo& info) {
    return std::find(info.pasteboardTypes.begin(), info.pasteboardTypes.end(), kXKFilenamesPboardType) !=
           info.pasteboardTypes.end();
}
}  // namespace

XKDragOperation PVDiaryTextView::draggingEntered(const XKDraggingInfo& info) {
    return carriesFiles(info) ? XKDragOperation::None : XKTextView::draggingEntered(info);
}

XKDragOperation PVDiaryTextView::draggingUpdated(const XKDraggingInfo& info) {
    return carriesFiles(info) ? XKDragOperation::None : XKTextView::draggingUpdated(info);
}
