#pragma once
// ui::Event: one input event as the views see it. Kinds and numbers follow the toolkit the views were
// written for, so masks built from them (1 << kind) mean what the callers expect.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/Value.h"
#include "gfx/Geometry.h"

namespace ui {

enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ToolkitDefined = 13,
    SystemDefined = 14,
    ApplicationDefined = 15,
    Periodic = 16,
    CursorUpdate = 17,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
    // Our own kind, past the toolkit's numbers: the text an input method is composing, which is
    // not yet part of any string (the characters, with the composition's caret as data1, a byte
    // offset into them). An empty text ends the composition.
    TextComposition = 40,
};

using EventMask = std::uint64_t;

constexpr EventMask maskFor(EventType t) { return EventMask(1) << int(t); }

namespace mask {
constexpr EventMask LeftMouseDown = maskFor(EventType::LeftMouseDown);
constexpr EventMask LeftMouseUp = maskFor(EventType::LeftMouseUp);
constexpr EventMask RightMouseDown = maskFor(EventType::RightMouseDown);
constexpr EventMask RightMouseUp = maskFor(EventType::RightMouseUp);
constexpr EventMask MouseMoved = maskFor(EventType::MouseMoved);
constexpr EventMask LeftMouseDragged = maskFor(EventType::LeftMouseDragged);
constexpr EventMask RightMouseDragged = maskFor(EventType::RightMouseDragged);
constexpr EventMask MouseEntered = maskFor(EventType::MouseEntered);
constexpr EventMask MouseExited = maskFor(EventType::MouseExited);
constexpr EventMask KeyDown = maskFor(EventType::KeyDown);
constexpr EventMask KeyUp = maskFor(EventType::KeyUp);
constexpr EventMask FlagsChanged = maskFor(EventType::FlagsChanged);
constexpr EventMask ApplicationDefined = maskFor(EventType::ApplicationDefined);
constexpr EventMask Periodic = maskFor(EventType::Periodic);
constexpr EventMask ScrollWheel = maskFor(EventType::ScrollWheel);
constexpr EventMask TextComposition = maskFor(EventType::TextComposition);
constexpr EventMask Any = ~EventMask(0);
constexpr EventMask MouseButtons = LeftMouseDown | LeftMouseUp | RightMouseDown | RightMouseUp |
                                   LeftMouseDragged | RightMouseDragged;
}  // namespace mask

// Modifier flags, same bit positions as the original toolkit's.
namespace modifier {
constexpr unsigned AlphaShift = 1u << 16;
constexpr unsigned Shift = 1u << 17;
constexpr unsigned Control = 1u << 18;
constexpr unsigned Alternate = 1u << 19;
constexpr unsigned Command = 1u << 20;
constexpr unsigned NumericPad = 1u << 21;
constexpr unsigned Function = 1u << 23;
constexpr unsigned DeviceIndependentMask = 0xffff0000u;
}  // namespace modifier

// Characters of keys that have no text of their own; letters and digits arrive as their UTF-8 text.
namespace key {
constexpr char32_t Return = U'\r';
constexpr char32_t Enter = 0x03;
constexpr char32_t Tab = U'\t';
constexpr char32_t BackTab = 0x19;
constexpr char32_t Escape = 0x1b;
constexpr char32_t Space = U' ';
constexpr char32_t Backspace = 0x7f;
constexpr char32_t UpArrow = 0xF700;
constexpr char32_t DownArrow = 0xF701;
constexpr char32_t LeftArrow = 0xF702;
constexpr char32_t RightArrow = 0xF703;
// The function keys F1 to F35 follow one another from here.
constexpr char32_t F1 = 0xF704;
constexpr char32_t F10 = F1 + 9;
constexpr char32_t DeleteForward = 0xF728;
constexpr char32_t Home = 0xF729;
constexpr char32_t End = 0xF72B;
constexpr char32_t PageUp = 0xF72C;
constexpr char32_t PageDown = 0xF72D;
}  // namespace key

class Window;

class Event : public core::Object {
public:
    struct MouseInit {
        EventType type = EventType::LeftMouseDown;
        gfx::Point location;  // window coordinates, y up
        unsigned modifierFlags = 0;
        double timestamp = 0;
        int windowNumber = 0;
        int clickCount = 1;
        double deltaX = 0, deltaY = 0;  // wheel and drag deltas
    };
    static std::shared_ptr<Event> mouse(const MouseInit& init);
    static std::shared_ptr<Event> keyEvent(EventType type, std::string characters, unsigned modifierFlags,
                                           double timestamp, int windowNumber, bool isRepeat = false);
    static std::shared_ptr<Event> enterExit(EventType type, gfx::Point location, int windowNumber,
                                            double timestamp, int trackingNumber, core::Value userData);
    // The input method's composition in progress; caret is a byte offset into text.
    static std::shared_ptr<Event> composition(std::string text, std::size_t caret, double timestamp,
                                              int windowNumber);
    static std::shared_ptr<Event> other(EventType type, double timestamp, int windowNumber = 0,
                                        int subtype = 0, std::int64_t data1 = 0, std::int64_t data2 = 0);

    EventType type() const { return type_; }
    EventMask maskBit() const { return maskFor(type_); }
    bool isMouse() const;
    bool isKey() const { return type_ == EventType::KeyDown || type_ == EventType::KeyUp; }
    // Goes to the key window, as keys do: keys, modifier changes and compositions.
    bool isKeyboardInput() const {
        return isKey() || type_ == EventType::FlagsChanged || type_ == EventType::TextComposition;
    }

    gfx::Point locationInWindow() const { return location_; }
    unsigned modifierFlags() const { return flags_; }
    double timestamp() const { return timestamp_; }
    int windowNumber() const { return windowNumber_; }
    // The window the event belongs to, looked up by number; null when it is gone.
    std::shared_ptr<Window> window() const;

    int clickCount() const { return clickCount_; }
    double deltaX() const { return deltaX_; }
    double deltaY() const { return deltaY_; }

    const std::string& characters() const { return characters_; }
    // The first character of the text as one code point (0 when empty).
    char32_t firstCharacter() const;
    bool isARepeat() const { return repeat_; }

    int trackingNumber() const { return trackingNumber_; }
    const core::Value& userData() const { return userData_; }

    int subtype() const { return subtype_; }
    std::int64_t data1() const { return data1_; }
    std::int64_t data2() const { return data2_; }

private:
    EventType type_ = EventType::ApplicationDefined;
    gfx::Point location_;
    unsigned flags_ = 0;
    double timestamp_ = 0;
    int windowNumber_ = 0;
    int clickCount_ = 0;
    double deltaX_ = 0, deltaY_ = 0;
    std::string characters_;
    bool repeat_ = false;
    int trackingNumber_ = 0;
    core::Value userData_;
    int subtype_ = 0;
    std::int64_t data1_ = 0, data2_ = 0;
};

using EventPtr = std::shared_ptr<Event>;

}  // namespace ui
