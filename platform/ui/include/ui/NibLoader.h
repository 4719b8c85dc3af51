#pragma once
// The interface loader under its earlier names, for code written against them.

#include "ui/InterfaceLoader.h"

namespace ui {
using NibLoader = InterfaceLoader;
using NibLoadResult = InterfaceLoadResult;
}  // namespace ui
