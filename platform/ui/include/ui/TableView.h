#pragma once
// ui::TableView with its columns, header cells and header view; ui::OutlineView on top.
//
// Rows come from a data source (held weakly; a TableDataSource, or any object that answers
// "numberOfRowsInTableView:" and "tableView:objectValueForTableColumn:row:" by selector with a
// dictionary argument {"tableView", "column", "row"}). Columns are found by identifier. The
// delegate is told of selection changes through the selection notification and may refuse a row.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/TextField.h"

namespace ui {

extern const char* const kTableViewSelectionDidChangeNotification;

class TableView;
class TableColumn;

class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual int numberOfRowsInTableView(TableView& table) = 0;
    virtual core::Value objectValueFor(TableView& table, TableColumn* column, int row) = 0;
};

class TableDelegate {
public:
    virtual ~TableDelegate() = default;
    virtual bool shouldSelectRow(TableView& table, int row) { (void)table; (void)row; return true; }
    virtual void willDisplayCell(TableView& table, Cell& cell, TableColumn* column, int row) {
        (void)table; (void)cell; (void)column; (void)row;
    }
    virtual void selectionDidChange(TableView& table) { (void)table; }
};

class TableHeaderCell : public TextFieldCell {
public:
    TableHeaderCell() : TableHeaderCell(std::string()) {}
    explicit TableHeaderCell(std::string title);
    TableHeaderCell(const TableHeaderCell&) = default;
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
};

// A column; a description makes it from a <column> element, of the class it names (a subclass
// that brings its own cells) or of this one.
class TableColumn : public core::Object, public Decodable {
public:
    explicit TableColumn(std::string identifier = {});
    // identifier, width (100 without one), editable, title (the header cell's text).
    bool initWithCoder(Coder& coder) override;
    const std::string& identifier() const { return identifier_; }
    double width() const { return width_; }
    void setWidth(double w);
    std::shared_ptr<Cell> headerCell() const { return header_; }
    void setHeaderCell(const std::shared_ptr<Cell>& c) { header_ = c; }
    std::shared_ptr<Cell> dataCell() const { return data_; }
    void setDataCell(const std::shared_ptr<Cell>& c) { data_ = c; }
    bool isEditable() const { return editable_; }
    void setEditable(bool b) { editable_ = b; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool b) { hidden_ = b; }
    TableView* tableView() const { return table_; }

private:
    friend class TableView;
    std::string identifier_;
    double width_ = 100, minWidth_ = 10, maxWidth_ = 100000;
    std::shared_ptr<Cell> header_;
    std::shared_ptr<Cell> data_;
    bool editable_ = false;
    bool hidden_ = false;
    TableView* table_ = nullptr;
};

// Draws the header cells of a table's columns; scrolls sideways with the table.
class TableHeaderView : public View {
public:
    using View::View;
    TableView* tableView() const { return table_; }
    void setTableView(TableView* t) { table_ = t; }
    bool isFlipped() const override { return true; }
    gfx::Rect headerRectOfColumn(int column) const;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    static constexpr double kHeight = 17;

private:
    TableView* table_ = nullptr;
};

class TableView : public Control {
public:
    using Control::Control;
    ~TableView() override;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    // Columns.
    const std::vector<std::shared_ptr<TableColumn>>& tableColumns() const { return columns_; }
    int numberOfColumns() const { return int(columns_.size()); }
    void addTableColumn(const std::shared_ptr<TableColumn>& c);
    int columnWithIdentifier(const std::string& id) const;
    std::shared_ptr<TableColumn> tableColumnWithIdentifier(const std::string& id) const;

    // Data.
    std::shared_ptr<core::Object> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<core::Object>& d);
    std::shared_ptr<core::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<core::Object>& d) { delegate_ = d; }
    void reloadData();
    int numberOfRows() const { return rows_; }
    virtual core::Value objectValueAt(TableColumn* column, int row);

    // Geometry (flipped: row 0 at the top).
    double rowHeight() const { return rowHeight_; }
    gfx::Rect rectOfRow(int row) const;
    gfx::Rect rectOfColumn(int column) const;
    gfx::Rect frameOfCellAtColumn(int column, int row) const;
    // Where the data cell of a column draws in a row (an outline indents its outline column).
    virtual gfx::Rect cellFrameForDrawing(int column, int row) const { return frameOfCellAtColumn(column, row); }
    // The data cell of a column, prepared for a row as it is before it draws there; none when
    // the column has no data cell.
    std::shared_ptr<Cell> preparedCellAtColumn(int column, int row);
    int rowAtPoint(gfx::Point p) const;
    int columnAtPoint(gfx::Point p) const;
    void tile();
    void scrollRowToVisible(int row);

    // Look.
    bool usesAlternatingRowBackgroundColors() const { return alternating_; }
    void setUsesAlternatingRowBackgroundColors(bool b) { alternating_ = b; setNeedsDisplay(true); }
    unsigned gridStyleMask() const { return gridMask_; }
    void setGridStyleMask(unsigned m) { gridMask_ = m; setNeedsDisplay(true); }
    const gfx::Color& gridColor() const { return grid_; }
    void setGridColor(const gfx::Color& c) { grid_ = c; setNeedsDisplay(true); }
    const gfx::Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const gfx::Color& c) { background_ = c; setNeedsDisplay(true); }
    std::shared_ptr<TableHeaderView> headerView() const { return header_; }
    void setHeaderView(const std::shared_ptr<TableHeaderView>& h);
    std::shared_ptr<View> cornerView() const { return corner_; }
    void setCornerView(const std::shared_ptr<View>& v) { corner_ = v; }

    // Selection.
    int selectedRow() const { return selection_.empty() ? -1 : lastSelected_; }
    const std::set<int>& selectedRowIndexes() const { return selection_; }
    bool isRowSelected(int row) const { return selection_.count(row) != 0; }
    void selectRowIndexes(const std::set<int>& rows, bool extend);
    void selectRow(int row, bool extend) { selectRowIndexes({row}, extend); }
    void deselectRow(int row);
    void deselectAll();
    bool allowsMultipleSelection() const { return multiple_; }
    void setAllowsMultipleSelection(bool b) { multiple_ = b; }
    bool allowsColumnSelection() const { return columnSelection_; }
    void setAllowsColumnSelection(bool b) { columnSelection_ = b; }

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Drawing steps a skinned table replaces: the background (with alternating rows) under the
    // dirty rectangle, the selection behind one selected row, each row, the grid.
    virtual void drawBackgroundInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip);
    virtual void drawSelectionOfRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect);
    virtual void drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip);
    virtual void drawGridInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip);
    // <column> elements of a description (TableColumn unless they name a class).
    bool decodeElement(DescriptionElement& element) override;
    void mouseDown(Event& e) override;
    void keyDown(Event& e) override;
    void viewDidMoveToSuperview() override;

protected:
    virtual int numberOfRowsFromSource();
    // The data cell prepared for one row of one column, before it draws.
    virtual void prepareCell(Cell& cell, TableColumn* column, int row);
    void selectionChanged();

private:
    std::vector<std::shared_ptr<TableColumn>> columns_;
    std::weak_ptr<core::Object> dataSource_;
    std::weak_ptr<core::Object> delegate_;
    int rows_ = 0;
    double rowHeight_ = 17;
    gfx::Size spacing_{3, 2};
    bool alternating_ = false;
    unsigned gridMask_ = 0;
    gfx::Color grid_ = gfx::Color::calibratedRGB(0.8, 0.8, 0.8);
    gfx::Color background_ = gfx::Color::white();
    std::shared_ptr<TableHeaderView> header_;
    std::shared_ptr<View> corner_;
    std::set<int> selection_;
    int lastSelected_ = -1;
    bool multiple_ = false, emptyOK_ = true, columnSelection_ = false;
};

namespace grid {
constexpr unsigned None = 0;
constexpr unsigned SolidVertical = 1;
constexpr unsigned SolidHorizontal = 2;
}  // namespace grid

// The items of an outline come from its data source: the children of an item (null for the
// root), whether an item can be expanded, and the value shown for an item in a column.
class OutlineDataSource {
public:
    virtual ~OutlineDataSource() = default;
    virtual int numberOfChildrenOfItem(const std::shared_ptr<core::Object>& item) = 0;
    virtual std::shared_ptr<core::Object> child(int index, const std::shared_ptr<core::Object>& item) = 0;
    virtual bool isItemExpandable(const std::shared_ptr<core::Object>& item) = 0;
    virtual core::Value objectValueFor(TableColumn* column, const std::shared_ptr<core::Object>& item) = 0;
};

class OutlineView : public TableView {
public:
    using TableView::TableView;
    std::shared_ptr<core::Object> itemAtRow(int row) const;
    int rowForItem(const core::Object* item) const;
    int levelForRow(int row) const;
    bool isItemExpanded(const core::Object* item) const;
    void expandItem(const std::shared_ptr<core::Object>& item);
    void collapseItem(const std::shared_ptr<core::Object>& item);
    core::Value objectValueAt(TableColumn* column, int row) override;
    gfx::Rect cellFrameForDrawing(int column, int row) const override;
    void mouseDown(Event& e) override;
    void drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) override;

protected:
    int numberOfRowsFromSource() override;

private:
    struct Row {
        std::shared_ptr<core::Object> item;
        int level;
    };
    void rebuild();
    void appendChildren(const std::shared_ptr<core::Object>& item, int level);
    OutlineDataSource* source() const;
    std::vector<Row> flat_;
    std::vector<std::weak_ptr<core::Object>> expanded_;
    // The first column carries the disclosure triangles and the indentation, 16 points a level.
    static constexpr int kOutlineColumn = 0;
    double indent_ = 16;
};

}  // namespace ui
