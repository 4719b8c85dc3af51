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
//   spin KEY [width=15] [height=22]
//       KEY + _COMMON|_UP|_DOWN + _BTN + mouse state: a stepper, whole, plain or with a half lit
//   scroller KEY orientation=vertical|horizontal
//       the slot, arrows and knob pieces of a scroller, named from KEY as the scroller looks
//       them up (KEY_PSAME_UP_BTN_2_NORMAL, KEY_MAC_RAIL_HOVER, ...; LEFT/RIGHT when horizontal)
//   glyph-button KEY kind=help|back|forward|up|down|play|halt|repeat|mute [size=22] [lit|toggle]
//       KEY + mouse state: a round button, with "lit" the blue-tinted on face; with "toggle"
//       KEY + _OFF|_ON + mouse state (the on face lit) and KEY + mouse state (the off face)
//   toolbar-icon KEY [label=TEXT] [size=48]            KEY + mouse state: a toolbar command's tile
//                                                      with a label of at most 4 characters
//   icon KEY kind=info|caution|update [size=48]        KEY
//   logo KEY                                           KEY
//   tile KEY [size=64]                                 KEY (a seamless background tile)
//   png KEY file=PATH                                  KEY
//   plate KEY [height=20] [centre=4] [style=light|dark|accent|rail|tab|bar] [suffix=S]
//       KEY + _LEFT|_CENTER|_RIGHT + S: the ends and middle (centre wide) of a three-slice plate
//   frame KEY [size=4] [style=line|panel|box|thumb] [suffix=S] [center]
//       KEY + _LEFT_TOP _RIGHT_TOP _LEFT_BOTTOM _RIGHT_BOTTOM _LEFT _RIGHT _CENTER_TOP
//       _CENTER_BOTTOM (+ _CENTER with "center") + S: corners, edges and inside of a frame
//   solid KEY width=W height=H color=C [to=C] [across] [edge=C]
//       KEY: a flat piece (from `color` at the top to `to` at the bottom when given; with
//       "across", from the left edge to the right one), its edge pixels in `edge`
//   mark KEY shape=SHAPE width=W height=H color=C [label=TEXT] [part=N] [states]
//       KEY (or, with "states", KEY_NORMAL and a greyed KEY_DISABLE): a small picture. Shapes:
//       disc ring sector(part 1..4 quarters) up down left right rounded sheet bar lamp grid
//       cross (a close mark) chevron (two angles pointing right) feed (a feed badge in a square
//       at the left)
//   (colours #RRGGBB or #RRGGBBAA)
//   slider KEY [height=21]       KEY_RAIL + part + mouse state, the knob KEY_BTN + mouse state
//   volume-slider KEY [width=14] KEY + _TOP|_BOTTOM|_CENTER + _RAIL|_BAR|_BLUEBAR + mouse state,
//                                the knob KEY_BTN + mouse state: the vertical volume rail
//   seek-bar KEY [height=9]      KEY + _NORMAL|_DISABLE|_RED + part, the pointer KEY_BTN and the
//                                knob KEY_BTN_2 + mouse state
//   level-meter KEY              KEY_BASE and the segments KEY_1 to KEY_9
// Every statement may carry layer=N, the layer-set type written with its items.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "skin-pack/SkinManifest.h"

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, rows top to bottom
};

struct PaintedImage {
    std::string identifier;
    Picture picture;
};

// The images of one statement; empty with *error set when the statement is not understood.
std::vector<PaintedImage> paintStatement(const ManifestStatement& statement, const std::filesystem::path& folder,
                                         std::string* error);
