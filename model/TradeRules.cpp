// The trading rules.
#include "TradeRules.h"

#include <algorithm>

#include "Money.h"

// Decides whether a trade can open and carries out the amount answered. The two checks only read
// the player; Buy and Sell change cash and holdings, and leave a price of 0 to the checks.
int32 RoomLeft(const Player& player)
{
	return int32(std::max<int64>(int64(player.getCoat()) - player.getTotal(), 0));
}

// The price must not be 0, which CheckPurchase refuses. The remainder is dropped: 2000 at 300 pays
// for 6.
int32 Affordable(int32 cash, int32 price)
{
	return cash / price;
}

TradeRefusal CheckPurchase(const Player& player, int32 price)
{
	if (price == 0)
		return TradeRefusal::kNobodySelling;
	if (price > player.getCash())
		return TradeRefusal::kCannotAfford;
	if (int64(player.getTotal()) + 1 > player.getCoat())
		return TradeRefusal::kNoRoom;
	return TradeRefusal::kNone;
}

TradeRefusal CheckSale(const Player& player, int32 drug, int32 price)
{
	if (player.getDrugs(drug) == 0)
		return TradeRefusal::kNoneToSell;
	if (price == 0)
		return TradeRefusal::kNobodyBuying;
	return TradeRefusal::kNone;
}

TradeRefusal Buy(Player* player, int32 drug, int32 price, int32 amount)
{
	if (amount < 0)
		return TradeRefusal::kIgnored;
	if (int64(amount) * price > player->getCash())
		return TradeRefusal::kNotEnoughMoney;
	// With a coat of 100 and 95 carried, 20 becomes 5, though the cash had to cover all 20.
	if (int64(player->getTotal()) + amount > player->getCoat())
		amount = RoomLeft(*player);
	// The cost was held against the cash above and the cut only lowers it, so it fits 32 bits.
	player->addCash(int32(-(int64(amount) * price)));
	player->addDrug(drug, amount);
	return TradeRefusal::kNone;
}

TradeRefusal Sell(Player* player, int32 drug, int32 price, int32 amount)
{
	if (amount < 0)
		return TradeRefusal::kIgnored;
	if (int64(player->getDrugs(drug)) - amount < 0)
		return TradeRefusal::kSellTooMuch;
	player->addCash(SaturateToInt32(int64(amount) * price));
	player->addDrug(drug, -amount);
	return TradeRefusal::kNone;
}
