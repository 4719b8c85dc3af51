/*
 * Turns literal rows of pixels into images and back, so that tests can state their input and
 * expected output in the same form. What a comparison prints on failure goes through the stream
 * operator here.
 */
#pragma once
// Small fixtures shared by the gfx tests: images from rows of pixels, pixel printing and
// tolerant comparison (cairo rounds half-way blends either way).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Image.h"

namespace gfx {

// Declared beside Pixel in gfx so that googletest finds it by argument-dependent lookup. The casts
// make samples print as numbers, not characters.
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a)
              << ")";
}

namespace test {

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kNone{0, 0, 0, 0};

// rows[0] is the top row.
inline ImagePtr imageFromRows(const std::vector<std::vector<Pixel>>& rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // it.
    auto bitmap = Bitmap::createRGBA(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < bitmap->height(); ++y) {
        for (int x = 0; x < bitmap->width(); ++x) bitmap->setPixel(x, y, rows[y][x]);
    }
    // Colours have to be premultiplied, as a sample above its alpha is clamped here.
    return Image::fromBitmap(*bitmap);
}

inline std::vector<std::vector<Pixel>> rowsOf(const Image& image) {
    std::vector<std::vector<Pixel>> rows(image.pixelHeight());
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) rows[y].push_back(image.pixel(x, y));
    }
    return rows;
}

// The tolerance is inclusive and applies to each channel separately, alpha included. Returning an
// AssertionResult lets EXPECT_TRUE print both pixels.
inline ::testing::AssertionResult near(const Pixel& got, const Pixel& want, int tolerance = 1) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) &&
        close(got.a, want.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

}  // namespace test
}  // namespace gfx
