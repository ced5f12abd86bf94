// How the kit's widgets present themselves to a screen reader where Qt's defaults fall short.
#pragma once

#include <vector>

class QWidget;

// Once, before any widget is asked for: a kit window is a frame, as a window of its own is
// to a screen reader (Qt makes a plain top-level widget a "filler"), and a kit view reads its
// children in the order the game gives.
void InstallKitAccessibility();

// The order in which a screen reader reads these children of one widget; children not named
// follow in their own order. Qt's own order of the widgets (drawing, focus) is untouched.
void SetAccessibleReadingOrder(QWidget* parent, const std::vector<QWidget*>& children);
// The view reads as its window's status bar; its accessible object is made anew.
void MarkAccessibleStatusBar(QWidget* view);
// Gives a window about to show itself for the first time, and its views, fresh accessible objects.
void RenewAccessibleObjects(QWidget* window);
// The widgets with an order of their own still alive.
int CountAccessibleReadingOrders();
