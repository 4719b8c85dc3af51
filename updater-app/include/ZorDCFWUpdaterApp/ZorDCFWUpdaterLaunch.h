#pragma once
// The application's start after the single-instance guard: the view and dialog classes, the
// termination signals (SIGTERM, SIGINT, SIGHUP go to the delegate's termination), the display
// backend, the delegate with its main menu and its part in a loss of the display, and the two
// launch steps. The caller runs the
// application afterwards (unless the delegate already ended it) and keeps the delegate while it runs.
// Null when no display can be opened (said on standard error) or the delegate cannot be made.

#include <memory>

class ZorDCFWUpdaterAppController;

std::shared_ptr<ZorDCFWUpdaterAppController> ZorDCFWUpdaterLaunch();
