#pragma once
// Readable logs of what a drawing asked for: each image call as "ID at (x, y)" (composited at
// its own size) or "ID in (x, y, w, h)" (stretched), the identifier read from the picture's colour.

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "gfx/RecordingContext.h"

namespace drawlog {

inline std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

inline std::vector<std::string> images(const testskin::IdentifierSkin& ids, const gfx::RecordingContext& ctx) {
    std::vector<std::string> out;
    for (const auto& c : ctx.calls()) {
        if (c.kind == gfx::DrawCall::Kind::Composite)
            out.push_back(ids.identifierOf(c.image) + " at (" + num(c.point.x) + ", " + num(c.point.y) + ")");
        else if (c.kind == gfx::DrawCall::Kind::DrawInRect)
            out.push_back(ids.identifierOf(c.image) + " in (" + num(c.rect.x()) + ", " + num(c.rect.y()) + ", " +
                          num(c.rect.width()) + ", " + num(c.rect.height()) + ")" + (c.imageFlipped ? " flipped" : ""));
    }
    return out;
}

}  // namespace drawlog
