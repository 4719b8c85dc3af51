#pragma once
// The application's main menu as a strip at the top of the window that shows it: the top-level
// titles in a row; a press on one opens its submenu below it. The window places the strip above
// its content view and sends it the presses that land there, and F10 opens its first menu, from
// which Left and Right go on to the neighbouring ones.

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
    // Opens the submenu of title i below it and sends the chosen item's action. From the
    // keyboard, answers -1 or +1 when Left or Right closed it, else 0.
    int openMenu(int i, Event* startEvent);

    int open_ = -1;
};

}  // namespace ui
