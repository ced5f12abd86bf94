// One game's whole state: what a saved game holds and a resumed one starts from.
#pragma once

#include <array>
#include <string>

#include "GameTables.h"
#include "PendingAction.h"
#include "Player.h"

// Today's price of each drug in dollars per unit, indexed by drug; 0 means the drug is off
// the market here today, and is shown as "None".
using Prices = std::array<int32, kDrugCount>;

// The player, where the player is, today's prices and what the main window awaits. The main
// window works on the application's one GameState; it titles itself with location.
struct GameState {
	Player player;
	// The current location's name; empty before the first move, which no name equals.
	std::string location;
	Prices prices{};
	PendingAction pendingAction;

	bool operator==(const GameState& other) const = default;

	bool IsOffTheMarket(int32 drug) const { return prices[drug] == 0; }
};
