// Buying and selling: whether a trade can open, how much it can be, and what it does.
#pragma once

#include "Player.h"
#include "SupportDefs.h"

// Why a trade is refused; the window shows each with its own words.
enum class TradeRefusal {
	kNone,
	// A negative amount: nothing happens, and nothing is said.
	kIgnored,
	// Opening a purchase.
	kNobodySelling,
	kCannotAfford,
	kNoRoom,
	// Opening a sale.
	kNoneToSell,
	kNobodyBuying,
	// The amount answered.
	kSellTooMuch,
	kNotEnoughMoney,
};

// The free room in the coat; none when it is full or over-full.
int32 RoomLeft(const Player& player);
// How many units the cash pays for at this price; the free room does not enter it.
int32 Affordable(int32 cash, int32 price);

// Whether a purchase or a sale of one drug at today's price (0: off the market) can open, the
// checks in the order the player hears of them.
TradeRefusal CheckPurchase(const Player& player, int32 price);
TradeRefusal CheckSale(const Player& player, int32 drug, int32 price);

// The amount answered, applied to the player; kNone when it was. A refused or ignored one
// changes nothing. A purchase is checked against the cash as typed, then cut silently to the free
// room, and only what fits is paid for. Proceeds beyond the 32-bit range leave the cash at its end.
TradeRefusal Buy(Player* player, int32 drug, int32 price, int32 amount);
TradeRefusal Sell(Player* player, int32 drug, int32 price, int32 amount);
