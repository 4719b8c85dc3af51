/*
 * Registers the skinned window and panel classes by name and, when one of the backgrounded kinds
 * is woken, swaps its content view for a new background view that takes over the subviews. The
 * awakeFromNib methods differ only in the window they serve and the view they make; one shared
 * function does the moving. It moves what is there at that moment, so the subviews must be in
 * place before the window is woken.
 */
#include "XKWindow/XKSkinWindow.h"

#include <vector>

#include "ui/ClassRegistry.h"
#include "views/XKBackgroundView.h"

namespace {
ui::RegisterClass<XKSkinWindow> registerSkinWindow("XKSkinWindow");
ui::RegisterClass<XKSkinPanel> registerSkinPanel("XKSkinPanel");
ui::RegisterClass<XKBackgroundedWindow> registerBackgroundedWindow("XKBackgroundedWindow");
ui::RegisterClass<XKQSGBackgroundedWindow> registerQSGWindow("XKQSGBackgroundedWindow");
ui::RegisterClass<XKBackgroundedPanel> registerBackgroundedPanel("XKBackgroundedPanel");
}  // namespace

void XKWindowRegisterClasses() {}

void XKWindowWrapContentInBackground(ui::Window& window, const std::shared_ptr<ui::View>& background) {
    // Without a background the window keeps the content it has.
    if (!background) return;
    // Held until the end: moving its last subview must not be what destroys the old content view.
    const std::shared_ptr<ui::View> old = window.contentView();
    if (old) {
        // Set while the new background is still empty, so that its change of size cannot touch the
        // frames of the subviews.
        background->setFrame(old->frame());
        // A copy, each entry holding its view: removing a view changes the live list and may
        // drop the last owner of the view being moved.
        const std::vector<std::shared_ptr<ui::View>> subviews = old->subviews();
        for (const std::shared_ptr<ui::View>& view : subviews) {
            view->removeFromSuperview();
            background->addSubview(view);
        }
    } else {
        // With no old content to copy from, the background takes the window's size at a zero
        // origin.
        background->setFrame({0, 0, window.frame().width(), window.frame().height()});
    }
    window.setContentView(background);
}

bool XKSkinWindow::initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                                       bool defer) {
    return ui::Window::initWithContentRect(contentRect, styleMask, backing, defer);
}

bool XKSkinPanel::initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, ui::BackingStore backing,
                                      bool defer) {
    if (!ui::Panel::initWithContentRect(contentRect, styleMask, backing, defer)) return false;
    // Set only once the base has succeeded; after a failure the panel is left as it is.
    setFloatingPanel(true);
    return true;
}

void XKBackgroundedWindow::awakeFromNib() {
    XKWindowWrapContentInBackground(*this, core::make<XKBackgroundView>(gfx::Rect{}));
}

void XKQSGBackgroundedWindow::awakeFromNib() {
    XKWindowWrapContentInBackground(*this, core::make<XKQSGBackgroundView>(gfx::Rect{}));
}

void XKBackgroundedPanel::awakeFromNib() {
    XKWindowWrapContentInBackground(*this, core::make<XKBackgroundView>(gfx::Rect{}));
}
