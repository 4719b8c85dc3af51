/*
 * Lays out a grid of cells in one view and turns clicks and key equivalents into a selection and
 * an action. The cells sit in one row-major vector in which row r, column c has index r * columns_
 * + c, and an empty slot holds null, so rows_, columns_ and cells_ must change together, as
 * renewRows does. A press goes from point to slot to cell tracking; a key goes straight to the
 * first matching cell. Both end in finishClickAtRow, which records the selection before sending
 * the action.
 */
#include "ui/Matrix.h"

#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Coder.h"

namespace ui {

bool Matrix::initWithFrame(const gfx::Rect& frame) {
    // A matrix has no single cell of its own; its cells come from renewRows.
    return View::initWithFrame(frame);
}

bool Matrix::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    if (c.has("mode")) mode_ = MatrixMode(std::clamp<long>(c.integer("mode"), 0, 3));
    cellSize_ = c.size("cellSize", cellSize_);
    spacing_ = c.size("intercellSpacing", spacing_);
    if (c.hasChild("prototype")) prototype_ = std::dynamic_pointer_cast<Cell>(c.child("prototype"));
    // Comes last because renewRows reads the mode and prototype decoded above. Clamping happens on
    // the long, before narrowing to int, so an archived count of 5000 becomes 1000 and a negative
    // one 0.
    renewRows(int(std::clamp<long>(c.integer("rows", 0), 0, 1000)), int(std::clamp<long>(c.integer("columns", 0), 0, 1000)));
    return true;
}

std::shared_ptr<Cell> Matrix::makeCellAtRow(int, int) {
    if (prototype_) return prototype_->copy();
    auto cell = makeDefaultCell();
    if (cell && !cell->init()) return nullptr;
    return cell;
}

void Matrix::renewRows(int rows, int columns) {
    rows = std::max(0, rows);
    columns = std::max(0, columns);
    std::vector<std::shared_ptr<Cell>> next;
    next.reserve(std::size_t(rows) * std::size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // rows_ and columns_ still describe the old grid here, so surviving cells keep their
            // coordinates though their index moves: going from 2 to 3 columns, the cell at (1, 0)
            // moves from index 2 to 3.
            auto keep = r < rows_ && c < columns_ ? cells_[std::size_t(r * columns_ + c)] : nullptr;
            if (!keep) {
                keep = makeCellAtRow(r, c);
                // Only a disabled matrix imposes its state; otherwise a new cell keeps the one it
                // was made with.
                if (keep && !enabled_) keep->setEnabled(false);
            }
            if (keep) keep->setControlView(sharedAs<View>());
            // A null is stored too, since skipping it would shift the index of every later cell.
            next.push_back(keep);
        }
    cells_ = std::move(next);
    rows_ = rows;
    columns_ = columns;
    if (selectedRow_ >= rows_ || selectedColumn_ >= columns_) selectedRow_ = selectedColumn_ = -1;
    if (mode_ == MatrixMode::Radio && selectedRow_ < 0 && !cells_.empty() && cells_[0]) selectedRow_ = selectedColumn_ = 0;
    setNeedsDisplay(true);
}

// At least one column is asked for, as a row of zero columns would hold no cells: an empty matrix
// becomes 1 by 1.
void Matrix::addRow() { renewRows(rows_ + 1, std::max(columns_, 1)); }

void Matrix::sizeToCells() {
    // Spacing lies only between cells: 3 columns of width 20 with spacing 4 give 3 * 20 + 2 * 4 =
    // 68. The max keeps zero columns from giving a negative width.
    setFrameSize({columns_ * cellSize_.width + std::max(0, columns_ - 1) * spacing_.width,
                  rows_ * cellSize_.height + std::max(0, rows_ - 1) * spacing_.height});
}

std::shared_ptr<Cell> Matrix::cellAtRow(int row, int column) const {
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return nullptr;
    return cells_[std::size_t(row * columns_ + column)];
}

bool Matrix::getRowColumnOfCell(const Cell* cell, int& row, int& column) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].get() == cell) {
            row = int(i) / columns_;
            column = int(i) % columns_;
            return true;
        }
    return false;
}

gfx::Rect Matrix::cellFrameAtRow(int row, int column) const {
    return {column * (cellSize_.width + spacing_.width), row * (cellSize_.height + spacing_.height), cellSize_.width,
            cellSize_.height};
}

// Leaves row and column untouched when it returns false, which also happens for a point in the
// spacing between cells.
bool Matrix::getRowColumnForPoint(gfx::Point p, int& row, int& column) const {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (cellFrameAtRow(r, c).containsPoint(p, true)) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

gfx::Rect Matrix::frameOfCell(const Cell& cell) const {
    int r, c;
    return getRowColumnOfCell(&cell, r, c) ? cellFrameAtRow(r, c) : gfx::Rect();
}

void Matrix::selectCellAtRow(int row, int column) {
    auto cell = cellAtRow(row, column);
    if (!cell) {
        // A radio matrix keeps its current selection when the requested slot is empty or out of
        // range.
        if (mode_ != MatrixMode::Radio) selectedRow_ = selectedColumn_ = -1;
        return;
    }
    selectedRow_ = row;
    selectedColumn_ = column;
    if (mode_ == MatrixMode::Radio)
        for (auto& other : cells_)
            if (other) other->setState(other == cell ? CellState::On : CellState::Off);
    setNeedsDisplay(true);
}

void Matrix::deselectAllCells() {
    if (mode_ == MatrixMode::Radio) return;  // a radio group keeps one cell on
    for (auto& c : cells_)
        if (c) c->setState(CellState::Off);
    selectedRow_ = selectedColumn_ = -1;
    setNeedsDisplay(true);
}

void Matrix::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            auto cell = cellAtRow(r, c);
            gfx::Rect f = cellFrameAtRow(r, c);
            if (cell && f.intersects(dirty)) cell->drawWithFrame(ctx, f, *this);
        }
}

// The cell's own action goes with the cell's own target; without one, the matrix's pair is used.
// The sender is the matrix in both cases, and cell must not be null.
void Matrix::sendActionFor(const std::shared_ptr<Cell>& cell) {
    auto self = sharedAs<Matrix>();
    if (cell->action()) {
        Application::shared().sendAction(cell->action(), cell->target(), self);
        return;
    }
    Application::shared().sendAction(action_, target_.lock(), self);
}

void Matrix::setEnabled(bool b) {
    enabled_ = b;
    for (auto& c : cells_)
        if (c) c->setEnabled(b);
    setNeedsDisplay(true);
}

void Matrix::finishClickAtRow(int row, int column, const std::shared_ptr<Cell>& cell) {
    if (mode_ == MatrixMode::Radio) selectCellAtRow(row, column);
    else {
        // Outside radio mode only the position is recorded; the states of the other cells stay as
        // they are.
        selectedRow_ = row;
        selectedColumn_ = column;
    }
    sendActionFor(cell);
}

void Matrix::mouseDown(Event& e) {
    // Holds a reference to the matrix until the method returns, as the action may release it.
    auto self = sharedAs<Matrix>();
    if (!enabled_) return;
    int row, column;
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    if (!getRowColumnForPoint(p, row, column)) return;
    auto cell = cellAtRow(row, column);
    if (!cell || !cell->isEnabled()) return;
    cell->setHighlighted(true);
    bool up = cell->trackMouse(e, cellFrameAtRow(row, column), *this, true);
    cell->setHighlighted(false);
    if (up) finishClickAtRow(row, column, cell);
}

bool Matrix::performKeyEquivalent(Event& e) {
    if (!enabled_ || isHiddenOrHasHiddenAncestor()) return View::performKeyEquivalent(e);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // A copy of the pointer, so the cell outlives a change to cells_ made by the action.
        auto cell = cells_[i];
        if (!cell || !cell->isEnabled() || !matchesKeyEquivalent(*cell, e)) continue;
        auto self = sharedAs<Matrix>();
        // A button cell changes its state as a click would; tracking does that for a press.
        if (auto* button = dynamic_cast<ButtonCell*>(cell.get()); button && button->changesStateOnClick()) {
            // Setting On rather than stepping to the next state means a repeated key cannot switch
            // a radio button off.
            if (button->buttonKind() == ButtonType::Radio) button->setState(CellState::On);
            else button->setNextState();
        }
        finishClickAtRow(int(i) / columns_, int(i) % columns_, cell);
        return true;
    }
    return View::performKeyEquivalent(e);
}

}  // namespace ui
