#include "XKWindow/XKBorderless.h"

#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"
#include "ui/MouseTracking.h"

namespace {
ui::RegisterClass<XKBorderlessWindow> registerBorderless("XKBorderlessWindow");
ui::RegisterClass<XKBorderlessBackgroundedWindow> registerBorderlessBackgrounded("XKBorderlessBackgroundedWindow");
ui::RegisterClass<XKBorderlessBackgroundedMovableWindow> registerMovable("XKBorderlessBackgroundedMovableWindow");
ui::RegisterClass<XKBorderlessAboutWindow> registerAbout("XKBorderlessAboutWindow");
}  // namespace

bool XKBorderlessWindow::initWithContentRect(const gfx::Rect& contentRect, unsigned, ui::BackingStore backing,
                                             bool defer) {
    if (!XKSkinWindow::initWithContentRect(contentRect, ui::style::Borderless, backing, defer)) return false;
    setHasShadow(true);
    return true;
}

bool XKBorderlessBackgroundedWindow::initWithContentRect(const gfx::Rect& contentRect, unsigned,
                                                         ui::BackingStore backing, bool defer) {
    if (!XKBackgroundedWindow::initWithContentRect(contentRect, ui::style::Borderless, backing, defer)) return false;
    setHasShadow(true);
    return true;
}

bool XKBorderlessBackgroundedMovableWindow::initWithContentRect(const gfx::Rect& contentRect, unsigned,
                                                                ui::BackingStore backing, bool defer) {
    return XKBorderlessBackgroundedWindow::initWithContentRect(contentRect, ui::style::Borderless, backing, defer);
}

namespace {
// The event's location on the screen. A drag's location is relative to the window the press
// went to, which may have moved since.
gfx::Point screenLocation(const ui::Window& self, ui::Event& e) {
    const auto w = e.window();
    return w ? w->convertBaseToScreen(e.locationInWindow()) : self.convertBaseToScreen(e.locationInWindow());
}
}  // namespace

void XKBorderlessBackgroundedMovableWindow::mouseDown(ui::Event& e) {
    const gfx::Point s = screenLocation(*this, e);
    initialLocation_ = {s.x - frame().x(), s.y - frame().y()};
    // The drags come through the one tracking loop: the mouse stays captured, so a fast drag
    // that leaves the window still moves it, and the drag ends on release and on focus loss.
    const auto content = contentView();
    if (!content) return;
    ui::MouseTracking tracking(*content);
    tracking.run([this](ui::Event& event) {
        if (event.type() == ui::EventType::LeftMouseDragged) mouseDragged(event);
        return ui::MouseTracking::Step::Continue;
    });
}

void XKBorderlessBackgroundedMovableWindow::mouseDragged(ui::Event& e) {
    const gfx::Point s = screenLocation(*this, e);
    gfx::Point origin{s.x - initialLocation_.x, s.y - initialLocation_.y};
    const gfx::Rect screen = ui::Application::shared().mainScreenFrame();
    // Without a screen there is no top edge to hold the window to.
    if (screen.width() > 0 && screen.height() > 0) {
        const double top = screen.y() + screen.height();
        if (origin.y + frame().height() > top) origin.y = top - frame().height();
    }
    setFrameOrigin(origin);
}

bool XKBorderlessAboutWindow::initWithContentRect(const gfx::Rect& contentRect, unsigned, ui::BackingStore,
                                                  bool) {
    if (!XKSkinWindow::initWithContentRect(contentRect, ui::style::Borderless, ui::BackingStore::Buffered, false))
        return false;
    setBackgroundColor(gfx::Color::clear());
    setLevel(ui::windowLevelForKey(ui::WindowLevelKey::ModalPanel));
    setAlphaValue(1.0);
    setOpaque(false);
    setHasShadow(true);
    return true;
}
