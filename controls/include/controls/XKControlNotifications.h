#pragma once
// Notification names shared by the skinned controls and the catalogue classes built on them.

// Posted by the catalogue's edit-palette scroll view, with itself as sender and no user
// information, each time it scrolls. Controls inside it that keep tracking rectangles
// (XKMatrix, XKStepper) observe it to install them again where they now are.
extern const char* const xkEditPaletteScrollViewWheelNotification;
