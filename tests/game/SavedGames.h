// Games in play for the saved-game tests and the helper program they kill: each one a state a
// game can reach, made from a number.
#pragma once

#include <cstdint>

#include "SavedGameFile.h"

namespace savedtest {

// Step n of a game that goes on and on: money, holdings, prices, days and place all move.
inline SavedGame GameAt(uint32_t n)
{
	SavedGame game;
	Player& p = game.state.player;
	p.setCash(int32(2000 + n * 37 % 90000));
	p.setDebt(int32(5500 + n * 11 % 7000));
	p.setBank(int32(n * 5 % 3000));
	p.setCoat(100 + 40 * int32(n % 4));
	p.setGuns(int32(n % 2));
	p.setTimeLeft(30 - int32(n % 30));
	p.setCopCount(3 - int32(n % 4));
	p.addDrug(int32(n % kDrugCount), int32(n % 60));
	p.addDrug(int32((n + 3) % kDrugCount), int32(n % 40));
	game.state.location = locations[n % kLocationCount].name;
	for (int32 i = 0; i < kDrugCount; i++)
		game.state.prices[size_t(i)] =
		    (n + uint32_t(i)) % 5 == 0 ? 0 : int32(100 + n * (i + 1) % 9000);
	game.seeded = n % 3 != 0;
	if (game.seeded) {
		game.seed = n * 2654435761u;
		game.drawn = n * 29;
	}
	return game;
}

} // namespace savedtest
