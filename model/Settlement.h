// The end of a game: everything turned into cash, and what the player is told of it.
#pragma once

#include "GameState.h"
#include "SupportDefs.h"

// Savings less debt go into the cash; fresh prices are drawn with no drug off the market, and
// every holding is sold at them. Sums stop at the ends of the 32-bit range.
void Settle(GameState* state);

enum class Verdict { kDead, kLegsBroken, kMillionaire, kNotHalfBad, kNoMoney };

// Tested in this order: shot dead whatever the cash, in debt, a million or more, more than the
// 2000 the game started with, and otherwise nothing made.
Verdict JudgeGame(bool shotDead, int32 cash);
