// The settlement and the verdict.
#include "Settlement.h"

#include "Money.h"
#include "PriceRules.h"

namespace {

// Turns savings, debt and holdings into cash, and sorts a final cash into a verdict.
constexpr int32 kMillion = 1000000;
constexpr int32 kStartingCash = 2000;

} // namespace

void Settle(GameState* state)
{
	Player& player = state->player;
	// Summed in 64 bits and clamped once, so a debt still counts in full when cash and savings
	// together pass the 32-bit range.
	player.setCash(SaturateToInt32(int64(player.getCash()) + player.getBank() - player.getDebt()));
	player.setBank(0);
	player.setDebt(0);
	state->prices = DrawPrices(0);
	for (int32 i = 0; i < kDrugCount; i++) {
		player.addCash(SaturateToInt32(int64(player.getDrugs(i)) * state->prices[i]));
		player.setDrugs(i, 0);
	}
	// The carried total follows the holdings it counts.
	player.setTotal(0);
}

Verdict JudgeGame(bool shotDead, int32 cash)
{
	if (shotDead)
		return Verdict::kDead;
	if (cash < 0)
		return Verdict::kLegsBroken;
	if (cash >= kMillion)
		return Verdict::kMillionaire;
	// Exactly 2000 falls through to kNoMoney.
	if (cash > kStartingCash)
		return Verdict::kNotHalfBad;
	return Verdict::kNoMoney;
}
