#pragma once
// Draws the images of one manifest statement with cairo.
//
// Recipes (KEY is the stem of the identifiers made; sizes in pixels):
//   button KEY style=regular|accent|slate [height=24] [animation]
//       KEY + part + mouse state for the parts _LEFT _RIGHT _CENTER and the mouse states
//       _NORMAL _HOVER _PUSHED _DISABLE; with "animation" also KEY + part + _ANIMATION + state,
//       the glow that a default button fades in and out.
//   checkbox KEY [size=16]       KEY + _OFF|_ON|_INDETERMINATE + mouse state, and KEY + mouse state
//                                (the off state of cells that name it without a suffix)
//   radio KEY [size=16]          KEY + _OFF|_ON + mouse state
//   progress-frame KEY [height=12]                     KEY + part
//   progress-bar KEY style=accent|gray [height=8]      KEY + part
//   progress-search KEY [height=8]                     KEY + _1|_2|_3 + part (animation phases)
//   textbox KEY [height=22]      KEY + part + mouse state: a text field's frame
//   pulldown KEY [height=22]     KEY + mouse state: the arrow end of a pop-up drawn after a text box
//   scroller KEY orientation=vertical|horizontal
//       the slot, arrows and knob pieces of a scroller, named from KEY as the scroller looks
//       them up (KEY_PSAME_UP_BTN_2_NORMAL, KEY_MAC_RAIL_HOVER, ...; LEFT/RIGHT when horizontal)
//   glyph-button KEY kind=help|back|forward [size=22]  KEY + mouse state: a round button
//   icon KEY kind=info|caution|update [size=48]        KEY
//   logo KEY                                           KEY
//   tile KEY [size=64]                                 KEY (a seamless background tile)
//   png KEY file=PATH                                  KEY
//   plate, frame, solid, mark: the pieces of the skinned views (see SkinViewRecipes.h)
// Every statement may carry layer=N, the layer-set type written with its items.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SkinManifest.h"

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, rows top to bottom
};

struct PaintedImage {
    std::string identifier;
    Picture picture;
};

typedef struct _cairo cairo_t;

// Draws with `paint` into a new transparent width x height picture.
Picture renderPicture(int width, int height, const std::function<void(cairo_t*)>& paint);

// The images of one statement; empty with *error set when the statement is not understood.
std::vector<PaintedImage> paintStatement(const ManifestStatement& statement, const std::filesystem::path& folder,
                                         std::string* error);
