// How the kit's widgets look, read from the desktop: its palette when that is dark, else the
// kit's own grey; and a size grown with the desktop's general font. The game's frames are laid
// out for a 10 pixel font; a larger desktop font scales every frame and the font alike, so that
// the layout stays the written one. On the display's thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

#include "Display.h"

class QWidget;

namespace display {

// Takes the desktop's palette and general font as the application has them now: when the
// display starts, and again when a test has set them.
void ReadDesktopLook();
// Whether the kit's windows are drawn in the desktop's palette rather than the kit's own.
bool FollowsDesktopPalette();
// The palette every kit window, alert and menu is drawn with.
const QPalette& KitPalette();

// How much the desktop's font grows the kit's windows: 1, or more for a larger font.
double Scale();
int Scaled(int value);
// The pixels a kit geometry covers on the display: every edge scaled and rounded, so that
// frames that touch still touch.
QRect ScaledRect(Geometry geometry);
// The plain font at the scale, and at the size the frames were laid out for.
QFont PlainFont();
QFont LayoutFont();

// The colour a view asked for, as drawn: the kit's grey is the palette's window colour.
QColor ViewColor(QColor asked);
// Gives a top-level widget of the kit (a window, an alert, a menu) the kit's palette and font.
void ApplyLook(QWidget* widget);

// The contrast of two colours as the accessibility guidelines define it: 1 to 21.
double ContrastRatio(QColor a, QColor b);

} // namespace display
