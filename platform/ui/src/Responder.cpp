#include "ui/Responder.h"

namespace ui {

#define UI_FORWARD(name)                                \
    void Responder::name(Event& e) {                    \
        if (auto n = nextResponder()) n->name(e);       \
    }
UI_FORWARD(mouseDown)
UI_FORWARD(mouseUp)
UI_FORWARD(mouseDragged)
UI_FORWARD(mouseMoved)
UI_FORWARD(mouseEntered)
UI_FORWARD(mouseExited)
UI_FORWARD(rightMouseDown)
UI_FORWARD(rightMouseUp)
UI_FORWARD(rightMouseDragged)
UI_FORWARD(scrollWheel)
UI_FORWARD(keyDown)
UI_FORWARD(keyUp)
UI_FORWARD(flagsChanged)
#undef UI_FORWARD

bool Responder::performKeyEquivalent(Event&) { return false; }

}  // namespace ui
