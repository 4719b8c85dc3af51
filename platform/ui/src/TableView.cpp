/*
 * Draws rows and columns whose values are pulled from a data source on demand, and keeps a
 * selection of row indexes. reloadData is the hub: it caches the row count in rows_, drops
 * selected rows that no longer exist and calls tile to size the view. Geometry, hit testing and
 * drawing then work from rows_ and the column widths, so a change in the data needs a reloadData.
 * OutlineView reuses this machinery by flattening its tree into flat_, one entry per row, and
 * supplying its own row count, values and cell frames.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "core/NotificationCenter.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Coder.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

const char* const kTableViewSelectionDidChangeNotification = "TableViewSelectionDidChangeNotification";

TableHeaderCell::TableHeaderCell(std::string title) : TextFieldCell(std::move(title)) {
    setEditable(false);
    setBezeled(false);
    setDrawsBackground(true);
    setBackgroundColor(gfx::Color::calibratedRGB(0.94, 0.94, 0.94));
    setFont(gfx::Font::systemFont(11));
}

void TableHeaderCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    ctx.setFillColor(backgroundColor().value_or(gfx::Color::calibratedRGB(0.94, 0.94, 0.94)));
    ctx.fillRect(frame);
    ctx.setFillColor(gfx::Color::calibratedRGB(0.7, 0.7, 0.7));
    ctx.fillRect({frame.maxX() - 1, frame.y(), 1, frame.height()});
    // The line belongs on the bottom edge, which is maxY in a flipped view and y otherwise.
    ctx.fillRect({frame.x(), view.isFlipped() ? frame.maxY() - 1 : frame.y(), frame.width(), 1});
    drawInteriorWithFrame(ctx, frame, view);
}

TableColumn::TableColumn(std::string identifier)
    : identifier_(std::move(identifier)), header_(std::make_shared<TableHeaderCell>()),
      data_(std::make_shared<TextFieldCell>()) {
    data_->setEditable(false);
    data_->setBezeled(false);
    // A value wider than its column ends in an ellipsis rather than in half a character.
    data_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    // The table paints stripes and selection before the cells, so a cell with its own background
    // would cover them.
    if (auto tf = std::dynamic_pointer_cast<TextFieldCell>(data_)) tf->setDrawsBackground(false);
}

bool TableColumn::initWithCoder(Coder& c) {
    identifier_ = c.string("identifier");
    setWidth(c.real("width", 100));
    editable_ = c.boolean("editable");
    if (header_) header_->setStringValue(c.string("title"));
    return true;
}

// std::clamp needs its lower bound not to exceed the upper one, hence the inner max: with a
// minimum of 50 and a maximum of 20, every request yields 50. A column already in a table retiles
// it, since the table's width is the sum of its columns.
void TableColumn::setWidth(double w) {
    width_ = std::clamp(w, minWidth_, std::max(minWidth_, maxWidth_));
    if (table_) table_->tile();
}

// --- header view ---------------------------------------------------------------------------------

gfx::Rect TableHeaderView::headerRectOfColumn(int column) const {
    if (!table_) return {};
    gfx::Rect c = table_->rectOfColumn(column);
    return {c.x(), 0, c.width(), bounds().height()};
}

void TableHeaderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    ctx.setFillColor(gfx::Color::calibratedRGB(0.94, 0.94, 0.94));
    ctx.fillRect(bounds());
    if (!table_) return;
    for (int i = 0; i < table_->numberOfColumns(); ++i) {
        auto col = table_->tableColumns()[std::size_t(i)];
        if (col->isHidden() || !col->headerCell()) continue;
        col->headerCell()->drawWithFrame(ctx, headerRectOfColumn(i), *this);
    }
}

// --- table ---------------------------------------------------------------------------------------

TableView::~TableView() {
    // Columns and header are shared and may outlive the table, so their plain back pointers are
    // cleared here.
    for (auto& c : columns_) c->table_ = nullptr;
    if (header_) header_->setTableView(nullptr);
}

bool TableView::initWithFrame(const gfx::Rect& frame) {
    if (!View::initWithFrame(frame)) return false;
    auto h = core::make<TableHeaderView>(gfx::Rect{0, 0, frame.width(), TableHeaderView::kHeight});
    if (!h) return false;
    setHeaderView(h);
    corner_ = core::make<View>(gfx::Rect{0, 0, Scroller::scrollerWidth(), TableHeaderView::kHeight});
    return true;
}

bool TableView::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    auto h = core::make<TableHeaderView>(gfx::Rect{0, 0, frame().width(), TableHeaderView::kHeight});
    if (!h) return false;
    if (!c.boolean("noHeader", false)) setHeaderView(h);
    corner_ = core::make<View>(gfx::Rect{0, 0, Scroller::scrollerWidth(), TableHeaderView::kHeight});
    // A height of at least 1 matters because hit testing and drawing divide by the row height plus
    // spacing.
    if (c.has("rowHeight")) rowHeight_ = std::max(1.0, c.real("rowHeight"));
    if (c.has("allowsMultipleSelection")) multiple_ = c.boolean("allowsMultipleSelection");
    if (c.has("allowsEmptySelection")) emptyOK_ = c.boolean("allowsEmptySelection");
    if (c.has("alternatingRows")) alternating_ = c.boolean("alternatingRows");
    return true;
}

void TableView::setHeaderView(const std::shared_ptr<TableHeaderView>& h) {
    // Detaching comes first, so that passing the header already in place ends with it attached
    // again.
    if (header_) header_->setTableView(nullptr);
    header_ = h;
    if (h) h->setTableView(this);
}

void TableView::addTableColumn(const std::shared_ptr<TableColumn>& c) {
    // A column belongs to one table at a time; adding it twice or to a second table does nothing.
    if (!c || c->table_) return;
    columns_.push_back(c);
    c->table_ = this;
    if (c->dataCell()) c->dataCell()->setControlView(sharedAs<View>());
    tile();
}

int TableView::columnWithIdentifier(const std::string& id) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->identifier() == id) return int(i);
    return -1;
}

std::shared_ptr<TableColumn> TableView::tableColumnWithIdentifier(const std::string& id) const {
    int i = columnWithIdentifier(id);
    return i < 0 ? nullptr : columns_[std::size_t(i)];
}

void TableView::setDataSource(const std::shared_ptr<core::Object>& d) {
    dataSource_ = d;
    // Rows and selection are checked against the new source at once, so rows_ does not keep the
    // old source's count.
    reloadData();
}

// Prefers the C++ interface and falls back to the selector for objects that offer only that. A
// source with neither, a negative count or an answer that is no integer all give 0 rows.
int TableView::numberOfRowsFromSource() {
    auto d = dataSource();
    if (auto ds = std::dynamic_pointer_cast<TableDataSource>(d)) return std::max(0, ds->numberOfRowsInTableView(*this));
    auto s = core::sel("numberOfRowsInTableView:");
    if (core::respondsToSelector(d.get(), s))
        return int(std::max<std::int64_t>(0, d->perform(s, core::Value(shared_from_this())).toInteger().value_or(0)));
    return 0;
}

core::Value TableView::objectValueAt(TableColumn* column, int row) {
    auto d = dataSource();
    if (auto ds = std::dynamic_pointer_cast<TableDataSource>(d)) return ds->objectValueFor(*this, column, row);
    auto s = core::sel("tableView:objectValueForTableColumn:row:");
    if (core::respondsToSelector(d.get(), s)) {
        // perform takes a single argument, so the three parameters travel in one dictionary. A
        // null column is passed as an empty value.
        core::Dictionary args{{"tableView", core::Value(shared_from_this())},
                              {"column", column ? core::Value(column->shared_from_this()) : core::Value()},
                              {"row", core::Value(row)}};
        return d->perform(s, core::Value(std::move(args)));
    }
    return {};
}

// The selection is kept by index, not by content: after a row is inserted at the top, the same
// numbers stay selected. Going from 10 rows to 4 with rows 2 and 7 selected leaves row 2, and
// lastSelected_ becomes 2. Observers hear of the change after rows_ is updated but before the view
// is resized.
void TableView::reloadData() {
    rows_ = numberOfRowsFromSource();
    bool changed = false;
    for (auto it = selection_.begin(); it != selection_.end();) {
        if (*it >= rows_) {
            it = selection_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) {
        lastSelected_ = selection_.empty() ? -1 : *selection_.rbegin();
        selectionChanged();
    }
    tile();
    setNeedsDisplay(true);
}

// Spacing is part of the row. With a height of 20 and a spacing of 2, row 3 covers y 66 to 88, so
// neighbouring rows touch and no click falls between them.
gfx::Rect TableView::rectOfRow(int row) const {
    if (row < 0 || row >= rows_) return {};
    double h = rowHeight_ + spacing_.height;
    return {0, row * h, bounds().width(), h};
}

// A hidden column keeps its index but has no width and adds no spacing. With widths 100, 50
// (hidden) and 80 and a spacing of 3, column 2 starts at 103 and is 83 wide.
gfx::Rect TableView::rectOfColumn(int column) const {
    if (column < 0 || column >= int(columns_.size())) return {};
    double x = 0;
    for (int i = 0; i < column; ++i)
        if (!columns_[std::size_t(i)]->isHidden()) x += columns_[std::size_t(i)]->width() + spacing_.width;
    const auto& c = columns_[std::size_t(column)];
    return {x, 0, c->isHidden() ? 0 : c->width() + spacing_.width, std::max(bounds().height(), rows_ * (rowHeight_ + spacing_.height))};
}

// Half the spacing goes on each side of the cell. A hidden column or an index out of range gives
// an empty rectangle.
gfx::Rect TableView::frameOfCellAtColumn(int column, int row) const {
    gfx::Rect c = rectOfColumn(column), r = rectOfRow(row);
    if (c.isEmpty() || r.isEmpty()) return {};
    return {c.x() + spacing_.width / 2, r.y() + spacing_.height / 2, c.width() - spacing_.width, rowHeight_};
}

int TableView::rowAtPoint(gfx::Point p) const {
    // The cast below rounds toward zero, so without this test a point slightly above the table
    // would count as row 0.
    if (p.y < 0) return -1;
    int row = int(p.y / (rowHeight_ + spacing_.height));
    return row < rows_ ? row : -1;
}

int TableView::columnAtPoint(gfx::Point p) const {
    for (int i = 0; i < int(columns_.size()); ++i) {
        gfx::Rect c = rectOfColumn(i);
        // The right edge is excluded, so a border point belongs to one column and a hidden column
        // of zero width is not hit.
        if (p.x >= c.minX() && p.x < c.maxX()) return i;
    }
    return -1;
}

// The table's height follows its rows (at least the visible height of its clip view), its width
// the columns.
void TableView::tile() {
    double width = 0;
    for (auto& c : columns_)
        if (!c->isHidden()) width += c->width() + spacing_.width;
    double height = rows_ * (rowHeight_ + spacing_.height);
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview())) {
        width = std::max(width, clip->bounds().width());
        height = std::max(height, clip->bounds().height());
    }
    gfx::Size size{std::max(width, 1.0), std::max(height, 1.0)};
    if (size != frame().size) setFrameSize(size);
    if (header_) {
        // The header takes the table's width but keeps its own height, so it still covers the
        // table when the clip view is wider than the columns.
        header_->setFrameSize({size.width, header_->frame().height()});
        header_->setNeedsDisplay(true);
    }
    setNeedsDisplay(true);
}

// Scrolls by the least amount: a row above the visible part is aligned with its top, one below
// with its bottom. If y 100 to 200 is visible, a row at 198 to 220 moves the origin to 120.
// Outside a clip view nothing happens.
void TableView::scrollRowToVisible(int row) {
    gfx::Rect r = rectOfRow(row);
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    if (r.isEmpty() || !clip) return;
    gfx::Rect vis = clip->documentVisibleRect();
    gfx::Point o = clip->bounds().origin;
    if (r.minY() < vis.minY()) o.y = r.minY();
    else if (r.maxY() > vis.maxY()) o.y = r.maxY() - vis.height();
    clip->scrollToPoint(o);
}

void TableView::viewDidMoveToSuperview() {
    // Earlier tile calls had no clip view to measure, so the table is fitted to it once it is
    // embedded.
    if (std::dynamic_pointer_cast<ClipView>(superview())) tile();
}

// One data cell serves all rows of a column, so whatever varies by row must be set again before
// each use. That is why the text colour is reset to nullopt for other rows; otherwise the white of
// a selected row would carry over to the next. The delegate comes last so that its changes win.
void TableView::prepareCell(Cell& cell, TableColumn* column, int row) {
    cell.setObjectValue(objectValueAt(column, row));
    cell.setHighlighted(isRowSelected(row));
    if (auto tf = dynamic_cast<TextFieldCell*>(&cell))
        tf->setTextColor(isRowSelected(row) && window() && window()->isKeyWindow()
                             ? std::optional<gfx::Color>(gfx::Color::white())
                             : std::nullopt);
    auto d = delegate();
    if (auto td = std::dynamic_pointer_cast<TableDelegate>(d)) td->willDisplayCell(*this, cell, column, row);
}

// Returns the column's shared cell, not a copy: preparing another row of the same column
// overwrites it.
std::shared_ptr<Cell> TableView::preparedCellAtColumn(int column, int row) {
    if (column < 0 || column >= int(columns_.size())) return nullptr;
    const auto& c = columns_[std::size_t(column)];
    auto cell = c->dataCell();
    if (cell) prepareCell(*cell, c.get(), row);
    return cell;
}

void TableView::drawSelectionOfRow(gfx::GraphicsContext& ctx, int, const gfx::Rect& rowRect) {
    ctx.setFillColor(Cell::defaultHighlightColor(*this));
    ctx.fillRect(rowRect);
}

void TableView::drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) {
    if (isRowSelected(row)) drawSelectionOfRow(ctx, row, rectOfRow(row));
    for (int i = 0; i < int(columns_.size()); ++i) {
        auto col = columns_[std::size_t(i)];
        if (col->isHidden() || !col->dataCell()) continue;
        gfx::Rect f = cellFrameForDrawing(i, row);
        // Tested before prepareCell, so the data source is not asked for values outside the area
        // being redrawn.
        if (!f.intersects(clip)) continue;
        prepareCell(*col->dataCell(), col.get(), row);
        col->dataCell()->drawWithFrame(ctx, f, *this);
    }
}

void TableView::drawGridInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip) {
    ctx.setFillColor(grid_);
    if (gridMask_ & grid::SolidHorizontal)
        for (int row = 0; row < rows_; ++row) {
            gfx::Rect r = rectOfRow(row);
            // Grid lines use the last unit inside the row or column rectangle, not extra space, so
            // they need no room in the layout.
            ctx.fillRect(gfx::Rect{clip.x(), r.maxY() - 1, clip.width(), 1});
        }
    if (gridMask_ & grid::SolidVertical)
        for (int i = 0; i < int(columns_.size()); ++i) {
            gfx::Rect c = rectOfColumn(i);
            if (c.width() > 0) ctx.fillRect(gfx::Rect{c.maxX() - 1, clip.y(), 1, clip.height()});
        }
}

void TableView::drawBackgroundInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip) {
    ctx.setFillColor(background_);
    ctx.fillRect(clip);
    if (!alternating_) return;
    double h = rowHeight_ + spacing_.height;
    // The range comes from the clip and not from rows_, so the stripes continue below the last
    // row.
    int first = std::max(0, int(clip.minY() / h)), last = int(clip.maxY() / h) + 1;
    ctx.setFillColor(gfx::Color::calibratedRGB(0.95, 0.96, 0.98));
    for (int row = first; row <= last; ++row)
        if (row % 2) ctx.fillRect({clip.x(), row * h, clip.width(), h});
}

// The order matters: background, then rows with their selection, then the grid, which would
// otherwise vanish under selected rows. With a row pitch of 22, a dirty area from y 30 to 100
// draws rows 1 to 4, or fewer if the table ends sooner.
void TableView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    drawBackgroundInClipRect(ctx, dirty);
    if (rows_ > 0) {
        double h = rowHeight_ + spacing_.height;
        int first = std::max(0, int(dirty.minY() / h));
        int last = std::min(rows_ - 1, int(dirty.maxY() / h));
        for (int row = first; row <= last; ++row) drawRow(ctx, row, dirty);
    }
    drawGridInClipRect(ctx, dirty);
}

// Callers must have updated selection_ and lastSelected_ by now, since the delegate and the
// observers may read them. The delegate is told before the notification is posted.
void TableView::selectionChanged() {
    setNeedsDisplay(true);
    auto self = sharedAs<TableView>();
    if (auto td = std::dynamic_pointer_cast<TableDelegate>(delegate())) td->selectionDidChange(*this);
    core::NotificationCenter::defaultCenter().post(kTableViewSelectionDidChangeNotification, self);
}

// Builds the new set aside, so refused or invalid rows leave the current selection untouched and
// observers are told only of a real change. Without multiple selection, extend is ignored and the
// last acceptable row wins: for 2, 5 and 7 with 7 refused, row 5 is selected.
void TableView::selectRowIndexes(const std::set<int>& rows, bool extend) {
    std::set<int> next = extend && multiple_ ? selection_ : std::set<int>();
    auto d = std::dynamic_pointer_cast<TableDelegate>(delegate());
    int last = lastSelected_;
    for (int r : rows) {
        if (r < 0 || r >= rows_) continue;
        if (d && !d->shouldSelectRow(*this, r)) continue;
        if (!multiple_) next.clear();
        next.insert(r);
        last = r;
    }
    if (next.empty() && !rows.empty()) return;  // nothing acceptable: keep what there was
    if (next == selection_) return;
    selection_ = std::move(next);
    lastSelected_ = selection_.empty() ? -1 : last;
    selectionChanged();
}

void TableView::deselectRow(int row) {
    if (!selection_.count(row)) return;
    // The last selected row stays when an empty selection is not allowed.
    if (!emptyOK_ && selection_.size() == 1) return;
    selection_.erase(row);
    // lastSelected_ is the anchor for Shift-clicks, so it moves to the highest row still selected.
    if (lastSelected_ == row) lastSelected_ = selection_.empty() ? -1 : *selection_.rbegin();
    selectionChanged();
}

void TableView::deselectAll() {
    if (selection_.empty() || !emptyOK_) return;
    selection_.clear();
    lastSelected_ = -1;
    selectionChanged();
}

// Clicking below the rows clears the selection unless a modifier is held. Shift selects a range
// from the anchor, any of the three modifiers on a selected row takes it out, and other clicks
// select the row.
void TableView::mouseDown(Event& e) {
    auto self = sharedAs<TableView>();
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    const int row = rowAtPoint(p);
    bool extend = e.modifierFlags() & (modifier::Command | modifier::Control | modifier::Shift);
    if (row < 0) {
        if (!extend) deselectAll();
    } else if (extend && multiple_ && (e.modifierFlags() & modifier::Shift) && lastSelected_ >= 0) {
        std::set<int> range;
        // With the anchor at 3, a Shift-click on row 6 adds rows 3 to 6. selectRowIndexes walks
        // them in ascending order, so the highest accepted row becomes the next anchor, whichever
        // end was clicked.
        for (int r = std::min(lastSelected_, row); r <= std::max(lastSelected_, row); ++r) range.insert(r);
        selectRowIndexes(range, true);
    } else if (extend && multiple_ && isRowSelected(row)) {
        deselectRow(row);
    } else {
        selectRow(row, extend);
    }
    // Sent after the selection is updated, and also for clicks that changed nothing or hit no row.
    if (action()) sendAction(action(), target());
}

void TableView::keyDown(Event& e) {
    char32_t c = e.firstCharacter();
    if (rows_ > 0 && (c == key::DownArrow || c == key::UpArrow)) {
        int row = selectedRow();
        // Without a selection, taken as a negative row, both arrows go to row 0. At either end the
        // row stays where it is.
        row = c == key::DownArrow ? std::min(rows_ - 1, row + 1) : std::max(0, row < 0 ? 0 : row - 1);
        selectRow(row, false);
        scrollRowToVisible(row);
        return;
    }
    Control::keyDown(e);
}

// --- outline -------------------------------------------------------------------------------------

OutlineDataSource* OutlineView::source() const { return dynamic_cast<OutlineDataSource*>(dataSource().get()); }

// Rebuilding here ties flat_ to rows_: each reloadData refreshes both together.
int OutlineView::numberOfRowsFromSource() {
    rebuild();
    return int(flat_.size());
}

// Walks the tree depth first, with a null item standing for the root. If A is expanded and holds B
// and C, and D follows A, the rows are A, B, C, D with levels 0, 1, 1, 0. Children of collapsed
// items are not requested.
void OutlineView::appendChildren(const std::shared_ptr<core::Object>& item, int level) {
    auto* ds = source();
    if (!ds || level > 64) return;  // a data source that loops must not hang the outline
    int n = std::max(0, ds->numberOfChildrenOfItem(item));
    for (int i = 0; i < n; ++i) {
        auto child = ds->child(i, item);
        flat_.push_back({child, level});
        if (child && isItemExpanded(child.get()) && ds->isItemExpandable(child)) appendChildren(child, level + 1);
    }
}

void OutlineView::rebuild() {
    flat_.clear();
    // expanded_ holds weak references, so items the data source has released are dropped here
    // instead of piling up.
    std::erase_if(expanded_, [](const auto& w) { return w.expired(); });
    appendChildren(nullptr, 0);
}

std::shared_ptr<core::Object> OutlineView::itemAtRow(int row) const {
    return row >= 0 && row < int(flat_.size()) ? flat_[std::size_t(row)].item : nullptr;
}

int OutlineView::rowForItem(const core::Object* item) const {
    for (std::size_t i = 0; i < flat_.size(); ++i)
        if (flat_[i].item.get() == item) return int(i);
    return -1;
}

int OutlineView::levelForRow(int row) const {
    return row >= 0 && row < int(flat_.size()) ? flat_[std::size_t(row)].level : -1;
}

// Items are compared by address, so the data source must return the same object for an item each
// time, or its expansion is lost.
bool OutlineView::isItemExpanded(const core::Object* item) const {
    for (auto& w : expanded_)
        if (w.lock().get() == item) return true;
    return false;
}

void OutlineView::expandItem(const std::shared_ptr<core::Object>& item) {
    if (!item || isItemExpanded(item.get())) return;
    auto* ds = source();
    if (!ds || !ds->isItemExpandable(item)) return;
    expanded_.push_back(item);
    reloadData();
}

// Only the item's own entry goes. Expanded descendants keep theirs, so expanding the item again
// shows them open if they still exist.
void OutlineView::collapseItem(const std::shared_ptr<core::Object>& item) {
    std::erase_if(expanded_, [&](const auto& w) { return w.lock() == item; });
    reloadData();
}

core::Value OutlineView::objectValueAt(TableColumn* column, int row) {
    auto* ds = source();
    // A source that is not an outline source is handled by the table's own lookup.
    if (!ds) return TableView::objectValueAt(column, row);
    return ds->objectValueFor(column, itemAtRow(row));
}

gfx::Rect OutlineView::cellFrameForDrawing(int column, int row) const {
    gfx::Rect f = frameOfCellAtColumn(column, row);
    if (column != kOutlineColumn) return f;
    // One indent per level plus one for the triangle: with an indent of 16, level 2 shifts the
    // text by 48. Capping at the cell's width keeps the remaining width from going negative.
    double shift = std::min(f.width(), levelForRow(row) * indent_ + indent_);
    return {f.x() + shift, f.y(), f.width() - shift, f.height()};
}

void OutlineView::drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) {
    // The row comes first, because its selection fill would otherwise cover the triangle.
    TableView::drawRow(ctx, row, clip);
    auto item = itemAtRow(row);
    auto* ds = source();
    if (!item || !ds || !ds->isItemExpandable(item)) return;
    gfx::Rect f = frameOfCellAtColumn(kOutlineColumn, row);
    double x = f.x() + levelForRow(row) * indent_ + 4, cy = f.midY(), s = 4;
    gfx::Path tri;
    if (isItemExpanded(item.get())) {
        tri.moveTo({x, cy - s / 2});
        tri.lineTo({x + 2 * s, cy - s / 2});
        tri.lineTo({x + s, cy + s});
    } else {
        tri.moveTo({x, cy - s});
        tri.lineTo({x + 1.5 * s, cy});
        tri.lineTo({x, cy + s});
    }
    tri.close();
    ctx.setFillColor(gfx::Color::calibratedRGB(0.35, 0.35, 0.35));
    ctx.fillPath(tri);
}

void OutlineView::mouseDown(Event& e) {
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    int row = rowAtPoint(p);
    auto item = itemAtRow(row);
    gfx::Rect f = frameOfCellAtColumn(kOutlineColumn, row);
    double x = f.x() + levelForRow(row) * indent_;
    // The click area is the indent slot in which drawRow puts the triangle. A hit toggles the item
    // and returns, so it neither selects the row nor sends the action. A point outside the rows
    // gives a null item and goes to the table.
    if (item && p.x >= x && p.x < x + indent_ && source() && source()->isItemExpandable(item)) {
        if (isItemExpanded(item.get())) collapseItem(item); else expandItem(item);
        return;
    }
    TableView::mouseDown(e);
}

bool TableView::decodeElement(DescriptionElement& element) {
    if (element.name() != "column") return Control::decodeElement(element);
    auto column = std::dynamic_pointer_cast<TableColumn>(element.make("TableColumn"));
    if (!column) return element.fail("a <column> is no table column");
    // The column is complete before it joins, so its width already counts when addTableColumn
    // tiles the table.
    addTableColumn(column);
    return true;
}

}  // namespace ui
