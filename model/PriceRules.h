// The day's prices: one draw per drug inside its range, then the drugs taken off the market.
#pragma once

#include "GameState.h"
#include "SupportDefs.h"

// A drug's price is base plus a random remainder below the span.
struct PriceRange {
	int32 base;
	int32 span;
};

extern const PriceRange price_ranges[kDrugCount];

// A move takes up to this many drugs off the market; the settlement at the end takes none.
constexpr int32 kDrugsOffTheMarket = 3;

// Reseeds chance with the time, so that two draws in the same second agree; then eight draws
// in drug order, then one draw per drug to take off the market. The same drug may come up
// twice, so after a move one to three drugs are off the market.
Prices DrawPrices(int32 offTheMarket);
