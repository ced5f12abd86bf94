// The market's news: the seventeen events an arrival may bring, in the order they are tried.
#pragma once

#include "SupportDefs.h"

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
};

inline constexpr int32 kMarketEventCount = 17;

extern const MarketEvent market_events[kMarketEventCount];
