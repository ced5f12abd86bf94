// Whether the display the program would draw on can be opened, asked before anything opens
// it: the display library ends the process when it cannot.
#pragma once

#include <string>

#include "SupportDefs.h"

// B_OK when the display answers, or when the display library is told to draw without a
// display server (offscreen); otherwise B_ERROR, with one line in problem that names what
// DISPLAY and WAYLAND_DISPLAY hold.
status_t check_display(std::string* problem);
