#pragma once
// ZorDCFWUpPage: one page of the wizard. The window controller switches pages under four hooks:
// the page on display may refuse to close, the new page may refuse to open (all of a page's
// blocking work runs in pageWillOpen, so a page opens only when that work succeeded), and the page
// that opened is told so. A page removed from display is told pageDidClose.
//
// A page reaches its wizard through wizard(), the back link that goToPage gives the new page
// before it asks pageWillOpen. The link is weak: a page never keeps its wizard alive, and finds
// none once the wizard has gone (or before any wizard took the page).
//
// A page's action that switches pages ends with the switch: the switch releases the page on
// display through the deferred-release pool, so the page lives until the end of the event but must
// touch nothing of its wizard afterwards.
//
// A concrete page reads its interface description in its initializer (loadPageDescription), with
// itself as the owner: the description connects the page's root view to the outlet "pageView" and
// the page's own controls to the outlets of its table.

#include <memory>

#include "core/Object.h"
#include "ui/Outlets.h"

namespace ui {
class View;
}
class ZorDCFWMainWindowController;

class ZorDCFWUpPage : public core::Object, public ui::OutletOwner {
public:
    virtual std::shared_ptr<ui::View> pageView() const { return pageView_; }
    virtual bool pageWillClose() { return true; }
    virtual bool pageWillOpen() { return true; }
    virtual void pageDidOpen() {}
    virtual void pageDidClose() {}

    std::shared_ptr<ZorDCFWMainWindowController> wizard() const { return wizard_.lock(); }
    void setWizard(const std::shared_ptr<ZorDCFWMainWindowController>& wizard) { wizard_ = wizard; }

    const ui::OutletTable& outletTable() const override;

protected:
    // Reads the description with the page as owner; true when it loaded and gave the page its view.
    bool loadPageDescription(const char* name);

    std::shared_ptr<ui::View> pageView_;

private:
    std::weak_ptr<ZorDCFWMainWindowController> wizard_;
};
