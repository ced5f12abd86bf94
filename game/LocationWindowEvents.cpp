// The main window's arrivals: the day's events and the end of a bank visit.
#include "LocationWindow.h"

// The day's events (police, game over, offers, market news, the Bronx) come with their own
// change; until then an arrival brings nothing beyond the new prices.
void LocationWindow::myEvents() {}

// No bank or loan shark window exists yet, so a visit can only end: refresh and forget it.
void LocationWindow::moneyWindowClosed()
{
	myChangeAllLabels();
	pendingAction = 0;
}
