#pragma once
// The application's start after the single-instance guard: the view and dialog classes, the
// termination signals (SIGTERM, SIGINT, SIGHUP go to the delegate's termination), the display
// backend, the delegate with its main menu and its part in a loss of the display, and the two
// launch steps. The caller runs the
// application afterwards (unless the delegate already ended it) and keeps the delegate while it runs.

#include <memory>

class ZorDCFWUpdaterAppController;

std::shared_ptr<ZorDCFWUpdaterAppController> ZorDCFWUpdaterLaunch();
