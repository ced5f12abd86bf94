// The police chase's moves.
#include "Chase.h"

#include "Chance.h"
#include "GameTables.h"
#include "Player.h"

namespace chase {

// Tests for above zero, so the death mark of -1 also counts as nobody left.
bool CopsLeft(const Player& player)
{
	return player.getCopCount() > 0;
}

Beat Run()
{
	if (!Chance::OneIn(3))
		return {News::kLostThem, Outcome::kEnded};
	// Drawn only when the first draw failed to get away, so a run busts 1 time in 15.
	if (Chance::OneIn(5))
		return {News::kDeadEnd, Outcome::kBusted};
	return {News::kNothing, Outcome::kOn};
}

Beat Fight(Player& player)
{
	if (player.getGuns() == 0)
		return {News::kNoGun, Outcome::kOn};
	if (!Chance::OneIn(4))
		return {News::kMissed, Outcome::kOn, true};
	player.setCopCount(player.getCopCount() - 1);
	if (!CopsLeft(player))
		return {News::kKilledOne, Outcome::kEnded};
	return {News::kKilledOne, Outcome::kOn, true};
}

Beat ReturnFire(Player& player)
{
	if (!Chance::OneIn(5))
		return {News::kTheyMissed, Outcome::kOn};
	// Overall 4 shots in 25 wound and 1 in 25 kills.
	if (!Chance::OneIn(5))
		return {News::kWounded, Outcome::kBusted};
	player.setTimeLeft(0);
	player.setCopCount(kDeadCopCount);
	return {News::kDied, Outcome::kEnded};
}

void Bust(Player& player)
{
	for (int32 i = 0; i < kDrugCount; i++)
		player.setDrugs(i, 0);
	// PoliceChase tests this total, not the single drugs, so it must be zero too.
	player.setTotal(0);
	player.setCash(player.getCash() / 2);
}

} // namespace chase
