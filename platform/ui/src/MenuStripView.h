#pragma once
// The application's main menu as a strip at the top of the window that shows it: the top-level
// titles in a row; a press on one opens its submenu below it. While one is open, the pointer over
// another title (or a press on it) opens that one instead. The window places the strip above its
// content view and sends it the presses that land there, and F10 opens its first menu, from which
// Left and Right go on to the neighbouring ones.

#include "ui/View.h"

namespace ui {

class MenuStripView : public View {
public:
    using View::View;
    static constexpr double kHeight = 22;

    bool isFlipped() const override { return true; }
    // Where the title of item i of the main menu stands; empty past the last item.
    gfx::Rect titleRect(int i) const;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void mouseDown(Event& e) override;
    // Opens the first menu that has items as the keyboard opens it; answers whether one opened.
    bool openFirstMenuFromKeyboard();

private:
    // Opens the submenu of title i below it, goes on to the neighbours the pointer or the arrow
    // keys turn to, and sends the chosen item's action. Without a start event, from the keyboard.
    void openMenu(int i, const Event* startEvent);
    // The title at a point of the strip whose menu has items; -1 where there is none.
    int titleAt(gfx::Point p) const;
    // The next title from i in steps of step (+1 or -1) round the strip whose menu has items.
    int neighbour(int i, int step) const;

    int open_ = -1;
};

}  // namespace ui
