/*
 * Loads a window from its interface description the first time it is asked for, then keeps it.
 * showWindow goes through window() and so can start the load, while close touches only a window
 * that already exists. The loader is handed the controller, which offers setWindow as an outlet
 * named window. That setter also places the controller in the responder chain, after the window
 * and before the application.
 */
#include "ui/WindowController.h"

#include "ui/Application.h"
#include "ui/InterfaceLoader.h"

namespace ui {

WindowController::~WindowController() = default;

bool WindowController::initWithDescriptionName(const std::string& name) {
    descriptionName_ = name;
    return true;
}

std::shared_ptr<Window> WindowController::window() {
    if (!loaded_ && (!descriptionName_.empty() || !descriptionPath_.empty())) {
        // Set before loading, so a call to window() from inside the load does not start another,
        // and a failed load is not tried again.
        loaded_ = true;
        windowWillLoad();
        loadWindow();
        if (window_) windowDidLoad();
    }
    return window_;
}

void WindowController::setWindow(const std::shared_ptr<Window>& w) {
    window_ = w;
    if (w) {
        loaded_ = true;
        w->setNextResponder(sharedAs<Responder>());
        setNextResponder(Application::shared().sharedAs<Responder>());
    }
}

void WindowController::loadWindow() {
    auto self = shared_from_this();
    InterfaceLoadResult r = descriptionPath_.empty() ? InterfaceLoader::loadNamed(descriptionName_, self, bundle_) : InterfaceLoader::loadFile(descriptionPath_, self);
    if (!r.ok) {
        loadError_ = r.error;
        return;
    }
    topLevel_ = std::move(r.topLevelObjects);
}

void WindowController::showWindow(const std::shared_ptr<core::Object>&) {
    if (auto w = window()) w->makeKeyAndOrderFront();
}

void WindowController::close() {
    if (window_) window_->close();
}

const core::SelectorTable& WindowController::selectorTable() const {
    static const core::SelectorTable table(Responder::selectorTable(), {
        {core::sel("showWindow:"), core::method<&WindowController::showWindow>()},
        {core::sel("close:"), [](core::Object& self, const core::Value&) {
             dynamic_cast<WindowController&>(self).close();
             return core::Value();
         }},
    });
    return table;
}

const OutletTable& WindowController::outletTable() const {
    static const OutletTable table({outlet<&WindowController::setWindow>("window")});
    return table;
}

}  // namespace ui
