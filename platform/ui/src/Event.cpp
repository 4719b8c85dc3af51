#include "ui/Event.h"

#include <algorithm>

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

std::shared_ptr<Event> Event::composition(std::string text, std::size_t caret, double timestamp, int windowNumber) {
    auto e = std::make_shared<Event>();
    e->type_ = EventType::TextComposition;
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

std::shared_ptr<Window> Event::window() const {
    return Application::shared().windowWithNumber(windowNumber_);
}

char32_t Event::firstCharacter() const {
    auto u = utf8Decode(characters_);
    return u.empty() ? 0 : u[0];
}

std::shared_ptr<Event> Event::copyWithLocation(gfx::Point location, int windowNumber) const {
    auto e = std::make_shared<Event>();
    e->type_ = type_;
    e->location_ = location;
    e->flags_ = flags_;
    e->timestamp_ = timestamp_;
    e->windowNumber_ = windowNumber;
    e->clickCount_ = clickCount_;
    e->deltaX_ = deltaX_;
    e->deltaY_ = deltaY_;
    e->characters_ = characters_;
    e->repeat_ = repeat_;
    e->trackingNumber_ = trackingNumber_;
    e->userData_ = userData_;
    e->subtype_ = subtype_;
    e->data1_ = data1_;
    e->data2_ = data2_;
    return e;
}

namespace {

// The character at s[i] and its length in bytes; 0 for a malformed sequence.
int decodeOne(std::string_view s, std::size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) return 0;
        cp = (cp << 6) | (cc & 0x3f);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
        (len == 4 && cp < 0x10000))
        return 0;
    return len;
}

}  // namespace

// Malformed sequences decode as U+FFFD one byte at a time, so a broken text never hides the
// characters after it and deletion still moves by whole code points.
std::u32string utf8Decode(const std::string& s) {
    std::u32string out;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        char32_t cp = 0;
        const int len = decodeOne(s, i, cp);
        out.push_back(len == 0 ? char32_t(0xFFFD) : cp);
        i += len == 0 ? 1 : std::size_t(len);
    }
    return out;
}

bool isWellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // ASCII needs no decoding; it is nearly all of most texts.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = decodeOne(s, i, cp);
        if (len == 0) return false;
        i += std::size_t(len);
    }
    return true;
}

std::string utf8Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    }
    return out;
}

std::string utf8Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += utf8Encode(c);
    return out;
}

}  // namespace ui
