/*
 * Provides a borderless window that can be dragged by its content and asks before it closes. A
 * press records where the window was grabbed, and later drags move the window to keep that point
 * under the mouse, except for presses in one corner, which go to the base class.
 */
#include "controls/XKWindow.h"

#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {
ui::RegisterClass<XKWindow> registerWindow("XKWindow");
constexpr double kCorner = 18.0;
}  // namespace

bool XKWindow::initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                                   bool defer) {
    (void)styleMask;
    (void)backing;
    (void)defer;
    // The caller's style, backing and defer arguments are ignored; the window is always
    // borderless, buffered and created at once.
    if (!ui::Window::initWithContentRect(contentRect, ui::style::Borderless, ui::BackingStore::Buffered, false))
        return false;
    setBackgroundColor(gfx::Color::white());
    setAlphaValue(1.0);
    setOpaque(true);
    setHasShadow(true);
    return true;
}

const core::SelectorTable& XKWindow::selectorTable() const {
    // Extends the base class's table. The cast picks one overload of performClose, whose name
    // alone would be ambiguous.
    static const core::SelectorTable table(ui::Window::selectorTable(), {
        {core::sel("windowShouldClose:"), core::method<&XKWindow::windowShouldClose>()},
        {core::sel("performClose:"),
         core::method<static_cast<bool (XKWindow::*)(const std::shared_ptr<core::Object>&)>(&XKWindow::performClose)>()},
    });
    return table;
}

bool XKWindow::performClose(const std::shared_ptr<core::Object>& sender) {
    // Keeps the window alive if close() releases its last other owner.
    auto self = sharedAs<XKWindow>();
    bool answer = true;
    auto d = delegate();
    // A typed delegate is asked first, then one that merely responds to the selector, and
    // otherwise the window itself. A selector answer that is not a boolean counts as consent.
    if (auto wd = std::dynamic_pointer_cast<ui::WindowDelegate>(d)) {
        answer = wd->windowShouldClose(*this);
    } else if (core::respondsToSelector(d.get(), core::sel("windowShouldClose:"))) {
        answer = d->perform(core::sel("windowShouldClose:"), core::Value(sender)).toBool().value_or(true);
    } else {
        answer = windowShouldClose(sender);
    }
    if (answer) close();
    return answer;
}

void XKWindow::mouseDown(ui::Event& e) {
    const gfx::Point p = convertBaseToScreen(e.locationInWindow());
    const gfx::Rect f = frame();
    // For a frame at (100, 100) sized 300 by 200, this is x above 382 and y below 118. The
    // negative offset tells mouseDragged() to leave the whole drag to the base class.
    if (p.x > f.x() + f.width() - kCorner && p.y < f.y() + kCorner) {
        initial_ = {-1, -1};
        ui::Window::mouseDown(e);
        return;
    }
    initial_ = {p.x - f.x(), p.y - f.y()};
}

void XKWindow::mouseDragged(ui::Event& e) {
    if (initial_.x < 0 && initial_.y < 0) {
        ui::Window::mouseDragged(e);
        return;
    }
    const gfx::Rect screen = ui::Application::shared().mainScreenFrame();
    const double wh = frame().height();
    // The mouse position is read afresh, not taken from the event, so it is converted with the
    // window's present position.
    const gfx::Point m = convertBaseToScreen(mouseLocationOutsideOfEventStream());
    gfx::Point origin{m.x - initial_.x, m.y - initial_.y};
    // Only the top edge is held: on a screen 800 high starting at y = 0, a window 200 high stops
    // at y = 600. It may leave the screen on the other sides.
    if (origin.y + wh > screen.y() + screen.height()) origin.y = screen.y() + screen.height() - wh;
    setFrameOrigin(origin);
}
