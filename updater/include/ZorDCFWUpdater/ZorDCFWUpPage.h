#pragma once
// ZorDCFWUpPage: one page of the wizard. The window controller switches pages under four hooks:
// the page on display may refuse to close, the new page may refuse to open (all of a page's
// blocking work runs in pageWillOpen, so a page opens only when that work succeeded), and the page
// that opened is told so. A page removed from display is told pageDidClose.
//
// A page's action that switches pages ends with the switch: the switch releases the page on
// display through the deferred-release pool, so the page lives until the end of the event but must
// touch nothing of its wizard afterwards.

#include <memory>

#include "core/Object.h"

namespace ui {
class View;
}

class ZorDCFWUpPage : public core::Object {
public:
    virtual std::shared_ptr<ui::View> pageView() const { return nullptr; }
    virtual bool pageWillClose() { return true; }
    virtual bool pageWillOpen() { return true; }
    virtual void pageDidOpen() {}
    virtual void pageDidClose() {}
};
