// An arrival's tests before the market's news: whether the police come, and the offers of a
// bigger coat and a gun with what they cost.
#pragma once

#include "SupportDefs.h"

class Player;

namespace arrival {

constexpr int32 kCoatPrice = 200;
constexpr int32 kCoatPockets = 40;
constexpr int32 kGunPrice = 400;

// Each test takes its one draw first, whatever else decides it.
// The police chase only a player who has days left and carries something.
bool PoliceChase(const Player& player);
bool CoatOffered();
// A player who has a gun is not offered another, and no draw is taken for it.
bool GunOffered(const Player& player);

// False when the cash does not cover the price; nothing changes then.
bool BuyCoat(Player& player);
bool BuyGun(Player& player);

} // namespace arrival
