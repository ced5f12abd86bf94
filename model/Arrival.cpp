// An arrival's police test and offers.
#include "Arrival.h"

#include "Chance.h"
#include "Money.h"
#include "Player.h"

namespace arrival {

namespace {

constexpr int32 kPoliceOneIn = 7;
constexpr int32 kCoatOneIn = 10;
constexpr int32 kGunOneIn = 10;

} // namespace

bool PoliceChase(const Player& player)
{
	return Chance::OneIn(kPoliceOneIn) && player.getTimeLeft() != 0 && player.getTotal() != 0;
}

bool CoatOffered()
{
	return Chance::OneIn(kCoatOneIn);
}

bool GunOffered(const Player& player)
{
	return player.getGuns() == 0 && Chance::OneIn(kGunOneIn);
}

// Coats can be bought without end; the room stops at the top of the range.
bool BuyCoat(Player& player)
{
	if (player.getCash() < kCoatPrice)
		return false;
	player.addCash(-kCoatPrice);
	player.setCoat(SaturatingAdd(player.getCoat(), kCoatPockets));
	return true;
}

bool BuyGun(Player& player)
{
	if (player.getCash() < kGunPrice)
		return false;
	player.addCash(-kGunPrice);
	player.setGuns(1);
	return true;
}

} // namespace arrival
