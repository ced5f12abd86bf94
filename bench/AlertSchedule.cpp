// Which alerts each move of a seeded game brings, as the move benchmark plays it: the locations
// in turn from the first, every question answered "No", every notice "Ok". The game's own rules
// and draws, in the order its arrival takes them; the plain-Qt twin reads the list and shows
// the same alerts on the same moves.
//
//   alert_schedule SEED MOVES > FILE
//
// One line an alert, in the order they come: the move (0 is the first), the title, the text and
// the buttons, split by tabs. A police visit is not played here (a chase takes answers the
// benchmark does not give): should the seed bring one, the program says so and fails.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Arrival.h"
#include "Chance.h"
#include "MarketEvents.h"
#include "Player.h"
#include "PriceRules.h"

namespace {

constexpr int kLocations = 6;
constexpr int kBronx = 0;

void Print(int move, const char* title, const char* text, const std::vector<const char*>& buttons)
{
	std::printf("%d\t%s\t%s", move, title, text);
	for (const char* button : buttons)
		std::printf("\t%s", button);
	std::printf("\n");
}

void Ask(int move, const char* title, const char* question)
{
	Print(move, title, question, {"No", "Yes"});
}

// False once the game is over.
bool Arrive(int move, Player& player)
{
	player.decreaseTimeLeft();
	Prices prices = DrawPrices(kDrugsOffTheMarket);
	if (arrival::PoliceChase(player)) {
		std::fprintf(stderr, "alert_schedule: the police come on move %d; not played here\n", move);
		std::exit(1);
	}
	if (player.getTimeLeft() == 0)
		return false;
	if (arrival::CoatOffered())
		Ask(move, "Buy a Bigger Coat",
		    "Would you like to buy a trenchcoat with more pockets for $200?");
	if (arrival::GunOffered(player))
		Ask(move, "Buy a Gun", "Would you like to buy a gun for $400?");
	for (const MarketEvent& event : market_events) {
		if (!event.Fires(prices[size_t(event.drug)]))
			continue;
		Print(move, "News Flash", event.newsText, {"Ok"});
		event.Apply(prices[size_t(event.drug)], player);
	}
	if (move % kLocations == kBronx) {
		Ask(move, "Loan Shark", "Would you like to visit the Loan Shark?");
		Ask(move, "Bank", "Would you like to visit the Bank?");
	}
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		std::fprintf(stderr, "usage: %s SEED MOVES\n", argv[0]);
		return 2;
	}
	Chance::FixSeed(unsigned(std::strtoul(argv[1], nullptr, 10)));
	const int moves = std::atoi(argv[2]);
	Player player;
	for (int move = 0; move < moves; move++)
		if (!Arrive(move, player))
			break;
	return 0;
}
