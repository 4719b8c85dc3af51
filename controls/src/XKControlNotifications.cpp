/*
 * Defines the notification name that the controls share as one string.
 */
#include "controls/XKControlNotifications.h"

const char* const xkEditPaletteScrollViewWheelNotification = "xkEditPaletteScrollViewWheelNotification";
