#include "ui/Backend.h"

namespace ui {
std::unique_ptr<DisplayBackend> makeSdlBackend() { return nullptr; }
}  // namespace ui
