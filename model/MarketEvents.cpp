// The market's news, row by row, and what a row does when it fires.
#include "MarketEvents.h"

#include <algorithm>

#include "Chance.h"
#include "Money.h"
#include "Player.h"

// Rows 0 to 5 and 12 have two blanks after their first exclamation mark.
const MarketEvent market_events[kMarketEventCount] = {
    {13, "The cops just did a big Weed bust!  Prices are sky-high!", 5, 4, 0, 0},
    {20, "The cops just did a big PCP bust!  Prices are sky-high!", 3, 4, 0, 0},
    {25, "The cops just did a big Heroin bust!  Prices are sky-high!", 4, 4, 0, 0},
    {13, "The cops just did a big Ludes bust!  Prices are sky-high!", 2, 4, 0, 0},
    {35, "The cops just did a big Cocaine bust!  Prices are sky-high!", 1, 4, 0, 0},
    {15, "The cops just did a big Speed bust!  Prices are sky-high!", 7, 4, 0, 0},
    {25, "Addicts are buying Heroin at outrageous prices!", 4, 8, 0, 0},
    {20, "Addicts are buying Speed at outrageous prices!", 7, 8, 0, 0},
    {20, "Addicts are buying PCP at outrageous prices!", 3, 8, 0, 0},
    {17, "Addicts are buying Shrooms at outrageous prices!", 6, 8, 0, 0},
    {35, "Addicts are buying Cocaine at outrageous prices!", 1, 8, 0, 0},
    {17, "The market has been flooded with cheap home-made Acid!", 0, 0, 8, 0},
    {10, "A Columbian freighter dusted the Coast Guard!  Weed prices have bottomed out!", 5, 0, 4,
     0},
    {11, "A gang raided a local pharmacy and are selling cheap Ludes!", 2, 0, 8, 0},
    {55, "You found some Cocaine on a dead dude in the subway!", 1, 0, 0, 3},
    {45, "You found some Acid on a dead dude in the subway!", 0, 0, 0, 6},
    {35, "You found some PCP on a dead dude in the subway!", 3, 0, 0, 4},
};

// A drug not on sale here today is never news.
bool MarketEvent::Fires(int32 price) const
{
	return Chance::OneIn(oneIn) && price != 0;
}

// Prices saturate rather than wrap; only as much is found as the coat has room for.
int32 MarketEvent::Apply(int32& price, Player& player) const
{
	if (priceMultiplier > 0)
		price = SaturateToInt32(int64(price) * priceMultiplier);
	if (priceDivisor > 0)
		price /= priceDivisor;
	const int64 room = std::max<int64>(int64(player.getCoat()) - player.getTotal(), 0);
	const int32 found = int32(std::min<int64>(foundAmount, room));
	player.addDrug(drug, found);
	return found;
}
