#pragma once
// What a person sees of the texts of a window: every text field, button, pop-up and table cell is
// laid out by pango as it is drawn (its font, its line-break mode, the width of its title
// rectangle) and compared with the rectangle it gets on the screen. A finding names the
// description, the language, the control and its text.

#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Window.h"

namespace textfit {

struct Finding {
    std::string description;
    std::string language;
    std::string control;
    std::string text;
    std::string what;
};

std::string toString(const Finding& f);

class WindowCheck {
public:
    WindowCheck(std::string description, std::string language)
        : description_(std::move(description)), language_(std::move(language)) {}

    // Every text of the window: no line cut off at the top or bottom, no text cut at the side
    // (unless its control shortens it with an ellipsis by design), no character without a glyph,
    // nothing outside what its superviews and the window's content show, no text under another
    // text or a picture, and no other window of its own (a child such as a menu strip) over its
    // content.
    void check(const ui::Window& window);

    const std::vector<Finding>& findings() const { return findings_; }

private:
    void add(const std::string& control, const std::string& text, const std::string& what);

    std::string description_;
    std::string language_;
    std::vector<Finding> findings_;
};

}  // namespace textfit
