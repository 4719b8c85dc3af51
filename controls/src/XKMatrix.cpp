/*
 * Builds a matrix of two stacked push button cells and keeps each cell's hover tracking in step
 * with the view's place in its window. Entering a window turns the cells' border-only-while-inside
 * setting on and starts watching the ancestors, each reported ancestor change turns it off and on
 * again, and leaving the window turns it off. Skin and icon keys are read from the selected cell
 * but written to every button cell.
 */
#include "controls/XKMatrix.h"

#include "XKAncestorWatch.h"
#include "core/NotificationCenter.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKMatrix> registerMatrix("XKMatrix");
}  // namespace

XKMatrix::~XKMatrix() {
    core::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto& c : cells())
        if (c && c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(false);
}

bool XKMatrix::initWithFrame(const gfx::Rect& frame) {
    if (!ui::Matrix::initWithFrame(frame)) return false;
    // Half the height per cell lets the two rows fill the frame: 100 by 40 gives cells of 100 by
    // 20.
    setCellSize({frame.size.width, frame.size.height / 2});
    renewRows(2, 1);
    sizeToCells();
    for (const auto& c : cells()) {
        auto cell = std::dynamic_pointer_cast<XKButtonCell>(c);
        if (!cell) return false;
        cell->setButtonType(xkbutton::kThreePartPush);
        // Once a prototype is set, later cells skip this block, so a single cell is turned On
        // here, and it is Off at the moment it is handed over.
        if (!prototype()) {
            cell->setState(ui::CellState::Off);
            setPrototype(cell);
            cell->setState(ui::CellState::On);
        }
    }
    return true;
}

std::shared_ptr<XKButtonCell> XKMatrix::selectedButtonCell() const {
    return std::dynamic_pointer_cast<XKButtonCell>(selectedCell());
}

std::optional<std::string> XKMatrix::skinKey() const {
    auto c = selectedButtonCell();
    return c ? c->skinKey() : std::nullopt;
}

std::optional<std::string> XKMatrix::iconKey() const {
    auto c = selectedButtonCell();
    return c ? c->iconKey() : std::nullopt;
}

void XKMatrix::setSkinKey(const std::optional<std::string>& key) {
    for (const auto& c : cells())
        if (auto cell = std::dynamic_pointer_cast<XKButtonCell>(c)) cell->setSkinKey(key);
}

void XKMatrix::setIconKey(const std::optional<std::string>& key) {
    for (const auto& c : cells())
        if (auto cell = std::dynamic_pointer_cast<XKButtonCell>(c)) cell->setIconKey(key);
}

void XKMatrix::viewWillMoveToWindow(ui::Window* newWindow) {
    if (!newWindow)
        for (const auto& c : cells())
            if (c && c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(false);
    // Runs for a move between two windows as well; viewDidMoveToWindow registers again for the new
    // ancestors.
    xkcontrols::stopObservingAncestors(*this);
    ui::Matrix::viewWillMoveToWindow(newWindow);
}

void XKMatrix::viewDidMoveToWindow() {
    if (window()) {
        for (const auto& c : cells())
            if (c && !c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(true);
        adjustSuperviewFrameChangeNotification();
    }
    ui::Matrix::viewDidMoveToWindow();
}

void XKMatrix::adjustSuperviewFrameChangeNotification() {
    // The stored callback holds only a weak reference, so watching does not keep the matrix alive.
    std::weak_ptr<XKMatrix> weak = sharedAs<XKMatrix>();
    xkcontrols::observeAncestors(*this, [weak] {
        if (auto self = weak.lock()) self->superviewFrameIsChangedNotification();
    });
}

void XKMatrix::superviewFrameIsChangedNotification() {
    // Turning the setting off drops the cell's tracking rectangle; on installs it where the cell
    // is now.
    for (const auto& c : cells()) {
        if (!c) continue;
        if (c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(false);
        if (!c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(true);
    }
}
