// The price draw.
#include "PriceRules.h"

#include "Chance.h"

// Makes a day's price table: a price for each drug first, then zeros over randomly picked ones.
const PriceRange price_ranges[kDrugCount] = {
    {1000, 3500}, {15000, 15000}, {10, 50},   {1000, 2500},
    {5000, 9000}, {300, 600},     {600, 750}, {70, 180},
};

Prices DrawPrices(int32 offTheMarket)
{
	Chance::Seed(unsigned(Chance::Now()));
	Prices prices{};
	// Acid costs 1000 to 4499, as the span itself is never reached.
	for (int32 i = 0; i < kDrugCount; i++)
		prices[i] = price_ranges[i].base + Chance::Draw() % price_ranges[i].span;
	for (int32 c = 0; c < offTheMarket; c++)
		prices[Chance::Draw() % kDrugCount] = 0;
	return prices;
}
