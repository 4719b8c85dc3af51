#pragma once
// ui::Matrix: a grid of cells of one kind, made by copying the prototype (or by the virtual cell
// factory when there is none). In radio mode exactly one cell is on; the selection follows the
// last cell clicked. The matrix is flipped: row 0 is the top row.
//
// The matrix has no cell of its own: the value accessors of Control read and set the selected
// cell, and key equivalents are those of its cells. Its enabled state is its own and is handed
// to every cell (also to cells made later), so enabling the matrix enables all its cells again;
// a cell disabled after that by itself takes no clicks and no key equivalents.

#include <memory>
#include <vector>

#include "ui/Control.h"

namespace ui {

enum class MatrixMode : int { Radio = 0, Highlight = 1, List = 2, Track = 3 };

class Matrix : public Control {
public:
    using Control::Control;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    MatrixMode mode() const { return mode_; }
    void setMode(MatrixMode m) { mode_ = m; }
    std::shared_ptr<Cell> prototype() const { return prototype_; }
    void setPrototype(const std::shared_ptr<Cell>& c) { prototype_ = c; }
    gfx::Size cellSize() const { return cellSize_; }
    void setCellSize(gfx::Size s) { cellSize_ = s; setNeedsDisplay(true); }

    int numberOfRows() const { return rows_; }
    int numberOfColumns() const { return columns_; }
    const std::vector<std::shared_ptr<Cell>>& cells() const { return cells_; }
    void renewRows(int rows, int columns);
    void addRow();
    void sizeToCells();
    std::shared_ptr<Cell> cellAtRow(int row, int column) const;
    bool getRowColumnOfCell(const Cell* cell, int& row, int& column) const;
    gfx::Rect cellFrameAtRow(int row, int column) const;
    bool getRowColumnForPoint(gfx::Point p, int& row, int& column) const;
    gfx::Rect frameOfCell(const Cell& cell) const override;

    std::shared_ptr<Cell> selectedCell() const override { return cellAtRow(selectedRow_, selectedColumn_); }
    int selectedRow() const { return selectedRow_; }
    int selectedColumn() const { return selectedColumn_; }
    virtual void selectCellAtRow(int row, int column);
    void deselectAllCells();

    std::shared_ptr<core::Object> target() const override { return target_.lock(); }
    void setTarget(const std::shared_ptr<core::Object>& t) override { target_ = t; }
    core::Selector action() const override { return action_; }
    void setAction(core::Selector a) override { action_ = a; }

    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool b) override;

    bool isFlipped() const override { return true; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void mouseDown(Event& e) override;
    // The first enabled cell whose key equivalent matches is clicked, as a press on it would be.
    bool performKeyEquivalent(Event& e) override;

protected:
    virtual std::shared_ptr<Cell> makeCellAtRow(int row, int column);

private:
    void sendActionFor(const std::shared_ptr<Cell>& cell);
    // Selection and action once a cell has been clicked.
    void finishClickAtRow(int row, int column, const std::shared_ptr<Cell>& cell);
    MatrixMode mode_ = MatrixMode::Radio;
    std::shared_ptr<Cell> prototype_;
    gfx::Size cellSize_{100, 20};
    gfx::Size spacing_{0, 0};
    int rows_ = 0, columns_ = 0;
    std::vector<std::shared_ptr<Cell>> cells_;
    int selectedRow_ = -1, selectedColumn_ = -1;
    std::weak_ptr<core::Object> target_;
    core::Selector action_;
    bool enabled_ = true;
};

}  // namespace ui
