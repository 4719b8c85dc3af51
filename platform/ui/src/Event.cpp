/*
 * Builds events of each kind through factory functions and answers questions about them. Each
 * factory starts from a default Event and sets only the fields its kind uses, so the others keep
 * their defaults. An event stores its window as a number, and window() asks the application for
 * the object.
 */
#include "ui/Event.h"

#include <algorithm>

#include "core/Utf8.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<Event> Event::mouse(const MouseInit& init) {
    auto e = std::make_shared<Event>();
    e->type_ = init.type;
    e->location_ = init.location;
    e->flags_ = init.modifierFlags;
    e->timestamp_ = init.timestamp;
    e->windowNumber_ = init.windowNumber;
    e->clickCount_ = init.clickCount;
    e->deltaX_ = init.deltaX;
    e->deltaY_ = init.deltaY;
    return e;
}

std::shared_ptr<Event> Event::keyEvent(EventType type, std::string characters, unsigned flags,
                                       double timestamp, int windowNumber, bool isRepeat) {
    auto e = std::make_shared<Event>();
    e->type_ = type;
    e->characters_ = std::move(characters);
    e->flags_ = flags;
    e->timestamp_ = timestamp;
    e->windowNumber_ = windowNumber;
    e->repeat_ = isRepeat;
    return e;
}

std::shared_ptr<Event> Event::enterExit(EventType type, gfx::Point location, int windowNumber,
                                        double timestamp, int trackingNumber, core::Value userData) {
    auto e = std::make_shared<Event>();
    e->type_ = type;
    e->location_ = location;
    e->windowNumber_ = windowNumber;
    e->timestamp_ = timestamp;
    e->trackingNumber_ = trackingNumber;
    e->userData_ = std::move(userData);
    return e;
}

// Describes text still being composed, with the caret kept in data1_ as an offset in bytes.
std::shared_ptr<Event> Event::composition(std::string text, std::size_t caret, double timestamp, int windowNumber) {
    auto e = std::make_shared<Event>();
    e->type_ = EventType::TextComposition;
    // Must come before the move below, which leaves text unspecified. A caret past the end is
    // pulled back: 9 in "abc" becomes 3.
    e->data1_ = std::int64_t(std::min(caret, text.size()));
    e->characters_ = std::move(text);
    e->timestamp_ = timestamp;
    e->windowNumber_ = windowNumber;
    return e;
}

std::shared_ptr<Event> Event::other(EventType type, double timestamp, int windowNumber, int subtype,
                                    std::int64_t data1, std::int64_t data2) {
    auto e = std::make_shared<Event>();
    e->type_ = type;
    e->timestamp_ = timestamp;
    e->windowNumber_ = windowNumber;
    e->subtype_ = subtype;
    e->data1_ = data1;
    e->data2_ = data2;
    return e;
}

// Covers buttons, movement, drags and the wheel. A type not listed counts as no mouse event, so a
// new mouse type has to be added here.
bool Event::isMouse() const {
    switch (type_) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::MouseMoved:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::ScrollWheel:
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged:
        return true;
    default:
        return false;
    }
}

// Looked up on each call, so an event that is kept for a while does not hold its window alive.
std::shared_ptr<Window> Event::window() const {
    return Application::shared().windowWithNumber(windowNumber_);
}

// Decodes before indexing, since one character can take several bytes: "é" is two bytes but gives
// the single value U+00E9. An event without characters gives 0.
char32_t Event::firstCharacter() const {
    auto u = core::decodeUtf8(characters_);
    return u.empty() ? 0 : u[0];
}

}  // namespace ui
