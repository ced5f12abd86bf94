// The main window's moves: the price draw, a move to another location, the same location.
#include <cstring>

#include "Chance.h"
#include "LocationWindow.h"
#include "Player.h"

namespace {

// Each price is base plus a random remainder below the span.
struct PriceRange {
	int32 base;
	int32 span;
};

constexpr PriceRange kPriceRanges[kDrugCount] = {
    {1000, 3500}, {15000, 15000}, {10, 50},   {1000, 2500},
    {5000, 9000}, {300, 600},     {600, 750}, {70, 180},
};

constexpr int kDrugsOffTheMarket = 3;

} // namespace

// Reseeding with the time on every draw means two draws in the same second agree.
void LocationWindow::makeDrugPrices(int count)
{
	Chance::Seed(unsigned(Chance::Now()));
	for (int32 i = 0; i < kDrugCount; i++)
		prices[i] = kPriceRanges[i].base + Chance::Draw() % kPriceRanges[i].span;
	// The same drug may come up twice, so one to three drugs go off the market.
	for (int c = 0; c < count; c++)
		prices[Chance::Draw() % kDrugCount] = 0;
}

void LocationWindow::doTravel(std::string name)
{
	pendingAction = PendingAction::None();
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
