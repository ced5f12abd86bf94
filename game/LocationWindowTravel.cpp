// The main window's moves: the price draw, a move to another location, the same location.
#include "LocationWindow.h"
#include "Player.h"
#include "PriceRules.h"

void LocationWindow::makeDrugPrices(int count)
{
	prices = DrawPrices(count);
}

void LocationWindow::doTravel(std::string name)
{
	pendingAction = PendingAction::None();
	// A bank or loan shark window left open is of the visit before: its closing ends nothing
	// of this one.
	moneyDialog = BMessenger();
	player->decreaseTimeLeft();
	makeDrugPrices(kDrugsOffTheMarket);
	if (IsHidden())
		Show();
	myChangeAllLabels();
	setLocation(name.c_str());
	myEvents();
	// A bank visit still open ends the arrival later (moneyWindowClosed).
	if (pendingAction.IsNone())
		keepGame();
}

// Before the first move the location is empty, which no location's name equals.
bool LocationWindow::isSameLocation(std::string name)
{
	return !state.location.empty() && name == state.location;
}
