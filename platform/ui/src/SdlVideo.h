#pragma once
// What the SDL backend and its windows share: the registry of the windows on the display, and the
// owners of what SDL makes, which let go of it once SDL's video has gone.
//
// SDL's y-down coordinates become our y-up ones in the backend and its windows and nowhere else:
// screen y = screen height - SDL y - height; base y = height - SDL y. SDL counts the display's
// pixels, we count points: at a scale factor s (what the desktop asks for), a point is s pixels
// each way, and every coordinate crossing here is multiplied or divided by s.

#include <SDL.h>

#include <cmath>
#include <map>
#include <memory>

#include "core/Owned.h"
#include "gfx/Geometry.h"

namespace ui::sdl {

class SdlWindow;

// Shared by the backend and its windows: a window that outlives the backend (whose shutdown has
// already destroyed every SDL window) must not touch SDL any more.
struct Registry {
    struct Entry {
        int number;
        SdlWindow* window;
    };
    bool alive = true;
    double scale = 1;
    gfx::Rect screen{0, 0, 1280, 800};  // in points
    std::map<Uint32, Entry> windows;
    // Under X11, the server time at which the latest window that takes the keyboard was mapped:
    // a key pressed before it was pressed with something else on the screen, and answers nothing
    // that window asks. 0 until there is one.
    unsigned long keysFrom = 0;
    // That window's SDL id.
    Uint32 keysFromWindow = 0;
    int pixels(double points) const { return int(std::lround(points * scale)); }
};

// What SDL makes for a window lives only as long as the video it was made under: SDL destroys
// whatever is left of it when its video shuts down, and once the display is lost nothing may call
// into SDL again. A handle that outlives its video is let go instead of destroyed.
template <typename T, void (*Destroy)(T*)>
struct VideoDeleter {
    std::shared_ptr<const Registry> video;
    void operator()(T* handle) const {
        if (video && video->alive) Destroy(handle);
    }
};
template <typename T, void (*Destroy)(T*)>
using VideoHandle = std::unique_ptr<T, VideoDeleter<T, Destroy>>;
using WindowHandle = VideoHandle<SDL_Window, SDL_DestroyWindow>;
using RendererHandle = VideoHandle<SDL_Renderer, SDL_DestroyRenderer>;
using TextureHandle = VideoHandle<SDL_Texture, SDL_DestroyTexture>;
using CursorHandle = VideoHandle<SDL_Cursor, SDL_FreeCursor>;

// Memory SDL hands over with no tie to its video.
using SdlText = core::Owned<char, SDL_free>;
using SurfaceHandle = core::Owned<SDL_Surface, SDL_FreeSurface>;

}  // namespace ui::sdl
