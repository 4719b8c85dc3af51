#pragma once
// Recipes for the pieces of the skinned views (sizes in pixels; colours #RRGGBB or #RRGGBBAA):
//   plate KEY [height=20] [centre=4] [style=light|dark|accent|rail|tab|bar] [suffix=S]
//       KEY + _LEFT|_CENTER|_RIGHT + S: the ends and middle (centre wide) of a three-slice plate
//   frame KEY [size=4] [style=line|panel|box|thumb] [suffix=S] [center]
//       KEY + _LEFT_TOP _RIGHT_TOP _LEFT_BOTTOM _RIGHT_BOTTOM _LEFT _RIGHT _CENTER_TOP
//       _CENTER_BOTTOM (+ _CENTER with "center") + S: corners, edges and inside of a frame
//   solid KEY width=W height=H color=C [edge=C]     KEY: a flat piece, its edge pixels in `edge`
//   mark KEY shape=SHAPE width=W height=H color=C [label=TEXT] [part=N] [states]
//       KEY (or, with "states", KEY_NORMAL and a greyed KEY_DISABLE): a small picture. Shapes:
//       disc ring sector(part 1..4 quarters) up down left right rounded sheet bar lamp grid

#include <filesystem>
#include <string>
#include <vector>

#include "SkinPainter.h"

// The images of a view recipe; false when the verb is none of them. *error is set when the
// statement is one of them but wrong (and nothing is added).
bool paintViewRecipe(const ManifestStatement& statement, std::vector<PaintedImage>& out, std::string* error);
