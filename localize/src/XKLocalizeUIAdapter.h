#pragma once
// The walk's view of the platform UI layer's windows, views and menus.

#include <memory>

#include "core/Object.h"
#include "localize/XKLocalizable.h"

// Wraps a ui::Window, ui::View (and its kinds) or ui::Menu; an empty object for anything else.
XKLocalizableObject XKLocalizeUIAdapter(const std::shared_ptr<core::Object>& object);
