#pragma once
// XKMatrix: a column of skinned button cells (XKButtonCell), for small groups of buttons such as
// a two-way view switch. Keys and types live in the cells. While it is in a window every cell
// tracks the mouse for its hover look, and the matrix installs those tracking rectangles again
// whenever it moves in the window: when an ancestor's frame changes or an enclosing edit-palette
// scroll view scrolls.

#include <optional>
#include <string>

#include "controls/XKButtonCell.h"
#include "ui/Matrix.h"

class XKMatrix : public ui::Matrix {
public:
    using ui::Matrix::Matrix;
    ~XKMatrix() override;

    // Two rows of one column, each cell half the frame's height and of the three-part push
    // button type; the first cell is the prototype and starts on.
    bool initWithFrame(const gfx::Rect& frame) override;
    void awakeFromNib() override {}

    // The selected cell's keys; none when no cell is selected.
    std::optional<std::string> skinKey() const;
    std::optional<std::string> iconKey() const;
    // Every cell's; nothing is announced, the caller announces each cell.
    void setSkinKey(const std::optional<std::string>& key);
    void setIconKey(const std::optional<std::string>& key);

    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    // Observes every ancestor's frame changes and the enclosing scroll view's scrolling.
    void adjustSuperviewFrameChangeNotification();
    // Removes and installs again every cell's hover tracking at the cell's current place.
    void superviewFrameIsChangedNotification();

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<XKButtonCell>(); }

private:
    std::shared_ptr<XKButtonCell> selectedButtonCell() const;
};
