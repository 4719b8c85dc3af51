#pragma once
// ui::Responder: the event-handling chain. An unhandled event goes to the next responder (view,
// superview, ..., window, application), and the last one drops it, as the toolkit's chain does.

#include <memory>

#include "core/Object.h"
#include "ui/Event.h"

namespace ui {

// Anything a tracking rectangle can report entered and exited to: responders and cells.
class MouseTrackingTarget {
public:
    virtual ~MouseTrackingTarget() = default;
    virtual void mouseEntered(Event& event) = 0;
    virtual void mouseExited(Event& event) = 0;
};

class Responder : public core::Object, public MouseTrackingTarget {
public:
    std::shared_ptr<Responder> nextResponder() const { return next_.lock(); }
    void setNextResponder(const std::shared_ptr<Responder>& r) { next_ = r; }

    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Each handler passes the event on to the next responder unless a subclass handles it.
    virtual void mouseDown(Event& e);
    virtual void mouseUp(Event& e);
    virtual void mouseDragged(Event& e);
    virtual void mouseMoved(Event& e);
    void mouseEntered(Event& e) override;
    void mouseExited(Event& e) override;
    virtual void rightMouseDown(Event& e);
    virtual void rightMouseUp(Event& e);
    virtual void rightMouseDragged(Event& e);
    virtual void scrollWheel(Event& e);
    virtual void keyDown(Event& e);
    virtual void keyUp(Event& e);
    virtual void flagsChanged(Event& e);

    // Key equivalents (Return for the default button, Escape, menu accelerators); true when taken.
    virtual bool performKeyEquivalent(Event& e);

private:
    std::weak_ptr<Responder> next_;
};

}  // namespace ui
