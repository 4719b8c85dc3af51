/*
 * Makes tables, outlines, their header cells and corner, and text views follow the skin. Each
 * control clears its own state, subscribes, and then takes colours in handleSkinChanged for its
 * drawing to use. The table and the outline share XKSelectionFill, which gets the colour of a
 * selected row from that row's first cell. When a table wakes from its nib it also swaps in a
 * skinned corner and header cells. The text views additionally decide which drags they accept, and
 * PVDiaryTextView narrows that choice.
 */
#include "views/XKTableView.h"

#include <algorithm>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "ui/ClassRegistry.h"
#include "ui/Window.h"

namespace {
ui::RegisterClass<XKTableView> registerTable("XKTableView");
ui::RegisterClass<XKOutlineView> registerOutline("XKOutlineView");
ui::RegisterClass<XKTableHeaderCell> registerHeaderCell("XKTableHeaderCell");
ui::RegisterClass<XKTableCornerView> registerCorner("XKTableCornerView");
ui::RegisterClass<XKTextView> registerTextView("XKTextView");
ui::RegisterClass<PVDiaryTextView> registerDiary("PVDiaryTextView");
}  // namespace

// Selection fill

std::optional<gfx::Color> XKSelectionFill::highlightColor(ui::TableView& table, int row, const gfx::Rect& rowRect) {
    // The cell in column 0 decides for the whole row. No cell, or a cell without a highlight
    // colour, means no fill.
    auto cell = table.preparedCellAtColumn(0, row);
    return cell ? cell->highlightColorWithFrame(rowRect, table) : std::nullopt;
}

void XKSelectionFill::draw(ui::TableView& table, gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect,
                           double inset) {
    // A row of -1 means nothing is selected. The column test has to precede highlightColor, which
    // asks for column 0 without checking that it exists.
    if (row == -1 || table.tableColumns().empty()) return;
    const auto color = highlightColor(table, row, rowRect);
    if (!color) return;
    // XKTableView passes an inset of 1 and XKOutlineView passes 0, so only the table's fill stays
    // clear of the row's edges.
    const gfx::Rect r = rowRect.inset(inset, inset);
    ctx.setFillColor(*color);
    ctx.fillRect(r, gfx::CompositeOp::Copy);
}

// XKTableView

void XKTableView::awakeFromNib() {
    XKSkinFollower::awakeFromNib();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    setFocusRingType(ui::FocusRingType::None);
    setAllowsColumnSelection(false);
    setCornerView(core::make<XKTableCornerView>(gfx::Rect{}));
    // Replaces the header cells present at load time with cells that follow the skin. Only the
    // title is carried over; other settings of the old cell are not. A column added later is not
    // touched here.
    for (const auto& column : tableColumns()) {
        auto old = column->headerCell();
        if (!old) continue;
        auto cell = core::make<XKTableHeaderCell>(old->stringValue());
        // If the new cell cannot be made, the column keeps its old one.
        if (!cell) continue;
        cell->setDrawsBackground(true);
        column->setHeaderCell(cell);
    }
}

void XKTableView::handleSkinChanged(const core::Notification& n) {
    // A colour the skin lacks leaves the current one in place. The same holds for the grid here
    // and for the outline's background.
    if (auto background = skinColor(n, xkcolor::kWhiteBackground)) setBackgroundColor(*background);
    if (auto grid = skinColor(n, xkcolor::kTableGrid)) setGridColor(*grid);
}

void XKTableView::drawSelectionOfRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect) {
    if (row == selectedRow()) XKSelectionFill::draw(*this, ctx, row, rowRect, 1.0);
}

// XKOutlineView

void XKOutlineView::awakeFromNib() {
    XKSkinFollower::awakeFromNib();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    setFocusRingType(ui::FocusRingType::None);
}

void XKOutlineView::handleSkinChanged(const core::Notification& n) {
    if (auto background = skinColor(n, xkcolor::kWhiteBackground)) setBackgroundColor(*background);
}

void XKOutlineView::drawSelectionOfRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect) {
    if (row == selectedRow()) XKSelectionFill::draw(*this, ctx, row, rowRect, 0.0);
}

// XKTableHeaderCell

bool XKTableHeaderCell::init() {
    if (!XKSkinFollower::init()) return false;
    // Both ways of creating the cell end in finishInit, and only after the base class has
    // succeeded.
    finishInit();
    return true;
}

bool XKTableHeaderCell::initWithCoder(ui::Coder& coder) {
    if (!XKSkinFollower::initWithCoder(coder)) return false;
    finishInit();
    return true;
}

void XKTableHeaderCell::finishInit() {
    // Cleared before follow(), so that a colour which following brings in is not wiped again.
    drawTextColor_.reset();
    gridColor_.reset();
    follow();
    setDrawsBackground(true);
}

std::shared_ptr<ui::Cell> XKTableHeaderCell::copy() const {
    // The copy constructor brings the colours along, so the copy can draw at once. Its observer is
    // then prepared separately, because the copy is a different object from the one that was set
    // up.
    auto cell = std::make_shared<XKTableHeaderCell>(*this);
    cell->prepareObserverForNotice();
    return cell;
}

void XKTableHeaderCell::handleSkinChanged(const core::Notification& n) {
    // The title is white under every skin. Setting this also switches drawWithFrame from the plain
    // text style to the skinned one.
    drawTextColor_ = gfx::Color::white();
    setTextColor(drawTextColor_);
    if (auto background = skinColor(n, xkcolor::kTableHeader)) setBackgroundColor(background);
    // Assigned directly, so a skin without a grid colour clears it, while a missing background
    // above leaves the old one.
    gridColor_ = skinColor(n, xkcolor::kTableGrid);
}

void XKTableHeaderCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    (void)view;
    gfx::GraphicsStateSaver saver(ctx);
    // Without a grid colour the line takes whatever colour is current.
    if (gridColor_) ctx.setFillColor(*gridColor_);
    // Outlines the whole cell first; the fill that follows covers the outline on two sides. For a
    // frame of 100 by 17 at the origin the fill is 99 by 16, which leaves the line at x = 99 and y
    // = 16. Without a background colour all four sides stay visible.
    ctx.frameRect(frame, 1.0);
    if (backgroundColor()) {
        ctx.setFillColor(*backgroundColor());
        ctx.fillRect({frame.x(), frame.y(), frame.width() - 1.0, frame.height() - 1.0}, gfx::CompositeOp::Copy);
    }
    const std::string title = stringValue();
    if (title.empty()) return;
    // A skinned title uses the 11 point system font, starts 5 in from the left and is clipped when
    // too long. Before the first skin change, default attributes and the full frame are used.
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
    setBackColor(skinColor(n, xkcolor::kTableHeader));
    gridColor_ = skinColor(n, xkcolor::kTableGrid);
    setNeedsDisplay(true);
}

void XKTableCornerView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    const gfx::Rect b = bounds();
    if (gridColor_) ctx.setFillColor(*gridColor_);
    ctx.frameRect(b, 1.0);
    // Covers all of the outline but the edge at the lowest y: with bounds of 15 by 17 at the
    // origin, the fill starts at y = 1 and is 16 high.
    drawBackColor(ctx, {b.x(), b.y() + 1.0, b.width(), b.height() - 1.0});
}

// XKTextView

bool XKTextView::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinFollower::initWithFrame(frame)) return false;
    // Views made in code are set up here and those from a nib in awakeFromNib, with the same three
    // steps in the same order.
    initVariables();
    addNotifications();
    notifyControlIsCreated();
    return true;
}

void XKTextView::awakeFromNib() {
    XKSkinFollower::awakeFromNib();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

void XKTextView::initVariables() { canPerformDrag_ = true; }

bool XKTextView::resignFirstResponder() {
    // Marked text is input an input method is still composing. It is settled before focus moves
    // on, even if the base class then refuses to give focus up.
    if (hasMarkedText()) unmarkText();
    return XKSkinFollower::resignFirstResponder();
}

void XKTextView::handleSkinChanged(const core::Notification& n) {
    if (auto background = skinColor(n, xkcolor::kWhiteBackground)) setBackgroundColor(*background);
    if (auto text = skinColor(n, xkcolor::kBlackText)) {
        setTextColor(*text);
        // The caret takes the text colour, so it stands out from the background as the text does.
        setInsertionPointColor(*text);
    }
}

XKDragOperation XKTextView::acceptedOperation(const XKDraggingInfo& info) {
    // One accepted type is enough: a drag offering an unknown type and a string is a Copy. An
    // empty list gives None.
    for (const auto& type : info.pasteboardTypes)
        if (type == kXKStringPboardType || type == kXKFilenamesPboardType) return XKDragOperation::Copy;
    return XKDragOperation::None;
}

XKDragOperation XKTextView::draggingEntered(const XKDraggingInfo& info) {
    return canPerformDrag_ ? acceptedOperation(info) : XKDragOperation::None;
}

XKDragOperation XKTextView::draggingUpdated(const XKDraggingInfo& info) {
    // Nothing is remembered from draggingEntered, so clearing canPerformDrag_ in the middle of a
    // drag takes effect on the next call.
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
    // File names win over other types: a drag carrying both a string and file names is refused
    // here, although the base class would accept it.
    return carriesFiles(info) ? XKDragOperation::None : XKTextView::draggingEntered(info);
}

XKDragOperation PVDiaryTextView::draggingUpdated(const XKDraggingInfo& info) {
    return carriesFiles(info) ? XKDragOperation::None : XKTextView::draggingUpdated(info);
}
