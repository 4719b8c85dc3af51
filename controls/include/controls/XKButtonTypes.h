#pragma once
// The numbers an XKButtonCell keeps as its button type, icon type and rule type. They are the
// framework's own, stored and compared as plain numbers (setButtonType does not pass the type to
// the platform cell), and interface descriptions and the catalogue's rows give them as numbers.

namespace xkbutton {

// Button types: which images the cell loads and how it draws them.
inline constexpr int kPlain = 0;               // XKButton's own for a frame not 18 points high
inline constexpr int kCheckBoxBySize = 3;      // XKButton's own for a frame exactly 18 points high
inline constexpr int kThreePartPush = 4;       // left, centre and right per mouse state
inline constexpr int kSingleImagePush = 6;     // one image per mouse state
inline constexpr int kSingleImageToggle = 7;   // as 6; the on state shows the pushed image
inline constexpr int kThreePartToggle = 8;     // as 4; the on state shows the pushed images
inline constexpr int kThreePartSegment = 9;    // three parts per window state: active, inactive, disabled
inline constexpr int kCheckBoxStyle = 10;      // an image per state and mouse state, the title to its right

// Icon types: which icon images the cell loads and which one it draws.
inline constexpr int kStagedIcon = 1;          // one per mouse state (any type not listed here acts so)
inline constexpr int kWindowStateIcon = 2;     // one per window state
inline constexpr int kActiveInactiveIcon = 3;  // one per window state; drawn active or inactive by enabling
inline constexpr int kNoStageIcon = 4;         // the plain icon only

// Rule types: how state suffixes are spelled in image identifiers.
inline constexpr int kPlainRule = 0;
inline constexpr int kNoOffSuffixRule = 1;     // the off state has no "_OFF"

}  // namespace xkbutton
