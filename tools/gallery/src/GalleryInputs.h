#pragma once
// The gallery's band of input controls: the matrix, text fields, steppers and a month sketch
// drawn with the calendar staff and the rounded paths.

#include "ui/View.h"
#include "ui/Window.h"

// Makes the window and its background `height` points taller and fills the new band at the top.
void addInputControlsBand(ui::Window& window, ui::View& background, double height);
