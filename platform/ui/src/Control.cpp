/*
 * Puts a cell behind a view: the control owns the cell, passes values and settings on to it, and
 * lets it draw and track the mouse. Values go through selectedCell(), the other settings through
 * cell_ directly. Without a cell, setters do nothing and getters answer an empty, zero or default
 * value. Clicks by mouse or key end in the cell, while sendAction() passes an action to the
 * application with this control as sender.
 */
#include "ui/Control.h"

#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Coder.h"
#include "ui/Window.h"

namespace ui {

bool Control::initWithFrame(const gfx::Rect& frame) {
    if (!View::initWithFrame(frame)) return false;
    auto cell = makeDefaultCell();
    if (!cell || !cell->init()) return false;
    setCell(cell);
    return true;
}

// A <cell> child, if present, must really be a Cell. Without one the default cell is initialised
// from this same coder, so the attributes on the control's own element describe the cell too.
bool Control::initWithCoder(Coder& coder) {
    if (!View::initWithCoder(coder)) return false;
    std::shared_ptr<Cell> cell;
    if (coder.hasChild("cell")) {
        cell = std::dynamic_pointer_cast<Cell>(coder.child("cell"));  // already initialised by the loader
        if (!cell) return false;
    } else {
        cell = makeDefaultCell();
        if (!cell || !cell->initWithCoder(coder)) return false;
    }
    setCell(cell);
    // Read only when present, so that a missing attribute leaves tag_ as it was.
    if (coder.has("tag")) tag_ = coder.integer("tag");
    return true;
}

void Control::setCell(const std::shared_ptr<Cell>& cell) {
    if (cell_ == cell) return;
    cell_ = cell;
    // sharedAs needs a control already owned by a shared_ptr, so this cannot run from a
    // constructor.
    if (cell_) cell_->setControlView(sharedAs<View>());
    setNeedsDisplay(true);
}

core::Value Control::objectValue() const {
    auto c = selectedCell();
    return c ? c->objectValue() : core::Value();
}
void Control::setObjectValue(const core::Value& v) {
    if (auto c = selectedCell()) c->setObjectValue(v);
}
std::string Control::stringValue() const {
    auto c = selectedCell();
    return c ? c->stringValue() : std::string();
}
void Control::setStringValue(const std::string& s) {
    if (auto c = selectedCell()) c->setStringValue(s);
}
long Control::intValue() const {
    auto c = selectedCell();
    return c ? c->intValue() : 0;
}
void Control::setIntValue(long v) {
    if (auto c = selectedCell()) c->setIntValue(v);
}
double Control::doubleValue() const {
    auto c = selectedCell();
    return c ? c->doubleValue() : 0;
}
void Control::setDoubleValue(double v) {
    if (auto c = selectedCell()) c->setDoubleValue(v);
}

std::shared_ptr<core::Object> Control::target() const { return cell_ ? cell_->target() : nullptr; }
void Control::setTarget(const std::shared_ptr<core::Object>& t) { if (cell_) cell_->setTarget(t); }
core::Selector Control::action() const { return cell_ ? cell_->action() : core::Selector(); }
void Control::setAction(core::Selector a) { if (cell_) cell_->setAction(a); }
// A control without a cell counts as disabled.
bool Control::isEnabled() const { return cell_ && cell_->isEnabled(); }
void Control::setEnabled(bool b) { if (cell_) cell_->setEnabled(b); }
gfx::TextAlignment Control::alignment() const { return cell_ ? cell_->alignment() : gfx::TextAlignment::Left; }
void Control::setAlignment(gfx::TextAlignment a) { if (cell_) cell_->setAlignment(a); }
gfx::Font Control::font() const { return cell_ ? cell_->font() : gfx::Font(); }
void Control::setFont(const gfx::Font& f) { if (cell_) cell_->setFont(f); }

bool Control::sendAction(core::Selector action, const std::shared_ptr<core::Object>& target) {
    // An empty selector names nothing to send, so the application is not asked.
    if (!action) return false;
    auto self = sharedAs<Control>();
    return Application::shared().sendAction(action, target, self);
}

void Control::performClick(const std::shared_ptr<core::Object>& sender) {
    if (cell_) cell_->performClick(sender);
}

void Control::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (cell_) cell_->drawWithFrame(ctx, bounds(), *this);
}

// The cell tracks the press; the control sends the action when the release ends inside.
void Control::mouseDown(Event& e) {
    // Tracking can run code that releases the control or replaces cell_. The two local pointers
    // keep both alive until the action has been sent.
    auto self = sharedAs<Control>();
    auto cell = cell_;
    if (!cell || !cell->isEnabled()) return;
    cell->setHighlighted(true);
    bool up = cell->trackMouse(e, bounds(), *this, cell->trackUntilMouseUp());
    cell->setHighlighted(false);
    if (up) {
        // A cell that is not continuous sends on a completed press whatever its mask says. A
        // continuous one sends here only if its mask includes LeftMouseUp.
        if (!cell->isContinuous() || (cell->sendActionOnMask() & mask::LeftMouseUp)) cell->sendActionFromControl();
    }
}

// Characters and modifiers must both match exactly. For "s" with Command, an event with Command
// and Shift fails because got holds one bit more than wanted. Event flags outside the four listed
// here do not count.
bool Control::matchesKeyEquivalent(const Cell& cell, const Event& e) {
    // Otherwise an event without characters would match every cell that has no key equivalent.
    if (cell.keyEquivalent().empty()) return false;
    unsigned wanted = cell.keyEquivalentModifierMask() & modifier::DeviceIndependentMask;
    unsigned got = e.modifierFlags() & (modifier::Shift | modifier::Control | modifier::Alternate | modifier::Command);
    return e.characters() == cell.keyEquivalent() && wanted == got;
}

bool Control::performKeyEquivalent(Event& e) {
    if (cell_ && cell_->isEnabled() && !isHiddenOrHasHiddenAncestor() && matchesKeyEquivalent(*cell_, e)) {
        performClick(nullptr);
        return true;
    }
    // A disabled, hidden or unmatched control lets the view's own handling look for another taker.
    return View::performKeyEquivalent(e);
}

void Control::encodeWithCoder(Coder& coder) const {
    View::encodeWithCoder(coder);
    // The cell writes into the control's own element and not into a <cell> child, which is the
    // form initWithCoder() reads through the default cell.
    if (cell_) cell_->encodeWithCoder(coder);
    // After the cell's: both read the one "tag", and the control's is the one it answers.
    coder.encodeInteger("tag", tag_);
}

}  // namespace ui
