#pragma once
// Small pictures, drawing logs and offscreen renders shared by the tests of the skinned views.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Bundle.h"
#include "core/TempFiles.h"
#include "core/UserDefaults.h"
#include "gfx/Canvas.h"
#include "gfx/RecordingContext.h"
#include "views/XKView.h"

namespace viewtest {

inline gfx::ImagePtr solid(double w, double h, gfx::Pixel p = {255, 0, 0, 255}) {
    auto canvas = gfx::Canvas::create({w, h});
    if (!canvas) return nullptr;
    canvas->context().setFillColor(gfx::Color::calibratedRGB(p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0));
    canvas->context().fillRect({0, 0, w, h});
    return canvas->image();
}

// Left half one colour, right half another: shows whether a piece was stretched or repeated.
inline gfx::ImagePtr twoTone(double w, double h, gfx::Pixel left, gfx::Pixel right) {
    auto canvas = gfx::Canvas::create({w, h});
    auto& ctx = canvas->context();
    ctx.setFillColor(gfx::Color::calibratedRGB(left.r / 255.0, left.g / 255.0, left.b / 255.0, left.a / 255.0));
    ctx.fillRect({0, 0, w / 2, h});
    ctx.setFillColor(gfx::Color::calibratedRGB(right.r / 255.0, right.g / 255.0, right.b / 255.0, right.a / 255.0));
    ctx.fillRect({w / 2, 0, w / 2, h});
    return canvas->image();
}

// The calls of one kind that a drawing made, in order.
inline std::vector<gfx::DrawCall> callsOf(const gfx::RecordingContext& ctx, gfx::DrawCall::Kind kind) {
    std::vector<gfx::DrawCall> out;
    for (const auto& c : ctx.calls())
        if (c.kind == kind) out.push_back(c);
    return out;
}

inline std::vector<gfx::Rect> rectsOf(const gfx::RecordingContext& ctx, gfx::DrawCall::Kind kind) {
    std::vector<gfx::Rect> out;
    for (const auto& c : callsOf(ctx, kind)) out.push_back(c.rect);
    return out;
}

// The calls that really put paint on the surface: the recording context also logs image calls
// without an image and calls into empty rectangles.
inline std::vector<gfx::DrawCall> painted(const gfx::RecordingContext& ctx) {
    std::vector<gfx::DrawCall> out;
    for (const auto& c : ctx.draws()) {
        const bool imageCall = c.kind == gfx::DrawCall::Kind::Composite || c.kind == gfx::DrawCall::Kind::DrawInRect;
        if (imageCall && !c.image) continue;
        if (c.kind != gfx::DrawCall::Kind::Composite && c.kind != gfx::DrawCall::Kind::DrawString && c.rect.isEmpty())
            continue;
        out.push_back(c);
    }
    return out;
}

inline std::vector<gfx::Rect> drawnRectsOf(const gfx::RecordingContext& ctx, gfx::DrawCall::Kind kind) {
    std::vector<gfx::Rect> out;
    for (const auto& c : painted(ctx))
        if (c.kind == kind) out.push_back(c.rect);
    return out;
}

// Draws the whole view (flipped as the view says) into a canvas of its size, over an optional
// backdrop colour, and answers the picture.
inline gfx::ImagePtr render(ui::View& view, std::optional<gfx::Color> backdrop = std::nullopt) {
    const gfx::Size s = view.frame().size;
    auto canvas = gfx::Canvas::create(s);
    auto& ctx = canvas->context();
    if (backdrop) {
        ctx.setFillColor(*backdrop);
        ctx.fillRect({{0, 0}, s});
    }
    gfx::GraphicsStateSaver saver(ctx);
    if (view.isFlipped()) ctx.flip(s.height);
    view.drawRect(ctx, view.bounds());
    return canvas->image();
}

// A pixel counted from the bottom-left corner, as unflipped views place things.
inline gfx::Pixel at(const gfx::ImagePtr& image, int x, int yFromBottom) {
    return image->pixel(x, image->pixelHeight() - 1 - yFromBottom);
}

// A private folder for one test, removed with everything in it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        auto base = core::privateTempFolder();
        std::string tmpl = (base ? *base : std::filesystem::temp_directory_path().string()) + "/" + name + "-XXXXXX";
        if (char* made = ::mkdtemp(tmpl.data())) path_ = made;
    }
    ~ScratchFolder() {
        if (!path_.empty()) core::removeTree(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Puts the standard user defaults on a scratch file for one test and back afterwards.
class ScratchDefaults {
public:
    ScratchDefaults() { core::UserDefaults::setStandardPath(folder_.path() + "/defaults.plist"); }
    ~ScratchDefaults() { core::UserDefaults::setStandardPath(""); }

private:
    ScratchFolder folder_{"view-defaults"};
};

// Makes a scratch folder the application's resources for one test and back afterwards.
class ScratchResources {
public:
    ScratchResources() { core::Bundle::setResourceRoot(folder_.path()); }
    ~ScratchResources() { core::Bundle::setResourceRoot(std::nullopt); }
    const std::string& path() const { return folder_.path(); }

private:
    ScratchFolder folder_{"view-resources"};
};

}  // namespace viewtest
