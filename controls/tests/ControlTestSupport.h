#pragma once
// A skin in which every identifier the tests may ask for is a picture of its own colour, so that
// a table entry or a drawn pixel tells which identifier it came from.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSkin.h"
#include "gfx/Canvas.h"

namespace testskin {

struct Piece {
    int width, height;
};

class IdentifierSkin {
public:
    // Every stem followed by every suffix combination; pieces sized by their part.
    void addFamily(const std::string& stem) {
        static const std::vector<std::string> parts{"", "_LEFT", "_RIGHT", "_CENTER"};
        static const std::vector<std::string> extras{"", "_ANIMATION"};
        static const std::vector<std::string> states{"", "_OFF", "_ON", "_INDETERMINATE"};
        static const std::vector<std::string> ends{"", "_NORMAL", "_HOVER", "_PUSHED", "_DISABLE", "_ACTIVE", "_INACTIVE"};
        for (const auto& p : parts)
            for (const auto& x : extras)
                for (const auto& s : states)
                    for (const auto& e : ends) {
                        if (!x.empty() && p.empty()) continue;
                        Piece size = p == "_LEFT" || p == "_RIGHT" ? Piece{4, 20} : p == "_CENTER" ? Piece{2, 20} : Piece{10, 20};
                        add(stem + p + x + s + e, size);
                    }
    }
    void add(const std::string& id, Piece size) {
        if (colours_.count(id)) return;
        const std::uint32_t n = next_++;
        // Red and green count the pictures, blue from 200 up their sixty-five-thousands, so that
        // every picture of the largest skin keeps a colour of its own.
        EXPECT_LT(n >> 16, 55u) << "more pictures than colours to tell them apart";
        const gfx::Pixel p{std::uint8_t(n & 0xFF), std::uint8_t((n >> 8) & 0xFF), std::uint8_t(200 + (n >> 16)), 255};
        skin.image(id, size.width, size.height, p);
        colours_[id] = p;
        names_[key(p)] = id;
    }
    // The identifier whose colour a pixel has; empty for none.
    std::string identifierOf(gfx::Pixel p) const {
        auto it = names_.find(key(p));
        return it == names_.end() ? std::string() : it->second;
    }
    std::string identifierOf(const gfx::ImagePtr& image) const {
        return image ? identifierOf(image->pixel(0, 0)) : std::string();
    }

    TestSkin skin;

private:
    static std::uint32_t key(gfx::Pixel p) { return std::uint32_t(p.r) | std::uint32_t(p.g) << 8 | std::uint32_t(p.b) << 16 | std::uint32_t(p.a) << 24; }
    std::map<std::string, gfx::Pixel> colours_;
    std::map<std::uint32_t, std::string> names_;
    std::uint32_t next_ = 1;
};

}  // namespace testskin
