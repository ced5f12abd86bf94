// The pictures at the head of an alert, drawn by the kit: one for each kind of alert, at any
// size, the same on every desktop. On the display's thread only.
#pragma once

#include <QPixmap>

#include "SupportDefs.h"

namespace display {

// The picture for an alert of the type (B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT or
// B_STOP_ALERT), size pixels square at the screen's pixel ratio; a null picture for any other.
QPixmap AlertIcon(int32 type, int size);

} // namespace display
