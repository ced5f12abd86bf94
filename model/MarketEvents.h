// The market's news: the seventeen events an arrival may bring, in the order they are tried.
#pragma once

#include "SupportDefs.h"

class Player;

// A row fires when a fresh draw r has r % oneIn == 0 and its drug is on sale here today. A
// multiplier or divisor of 0 leaves the price alone; foundAmount is given only as far as the
// coat has room.
struct MarketEvent {
	int32 oneIn;
	const char* newsText;
	int32 drug;
	int32 priceMultiplier;
	int32 priceDivisor;
	int32 foundAmount;

	// Takes its draw whatever the price, so every row costs one draw on every arrival.
	bool Fires(int32 price) const;
	// What the news does to its drug's price and to the player's holdings; answers the units
	// given, which a full coat makes 0.
	int32 Apply(int32& price, Player& player) const;
};

inline constexpr int32 kMarketEventCount = 17;

extern const MarketEvent market_events[kMarketEventCount];
