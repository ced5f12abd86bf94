// The police chase, one move at a time: what each answer draws, what it does to the player and
// what the player is told.
#pragma once

#include "SupportDefs.h"

class Player;

namespace chase {

enum class Outcome { kOn, kEnded, kBusted };

// Each but kNothing is one notice to the player.
enum class News {
	kNothing,
	kLostThem,
	kDeadEnd,
	kNoGun,
	kKilledOne,
	kMissed,
	kTheyMissed,
	kDied,
	kWounded,
};

// One move: what it tells, where the chase stands after it, and whether the cops shoot back
// next. The return fire is a move of its own because its draws follow the player's notice.
struct Beat {
	News news;
	Outcome outcome;
	bool returnFire = false;

	bool operator==(const Beat&) const = default;
};

// Marks a player shot dead for the game-over window.
constexpr int32 kDeadCopCount = -1;

// A squad with nobody left in it chases nobody.
bool CopsLeft(const Player& player);

// "Run": two chances in three to get away; of the rest, one in five ends in a dead end, and
// the others say nothing and go on.
Beat Run();
// "Fight": without a gun the exchange is lost and nothing is drawn. With one, one chance in
// four to kill a cop; the cops shoot back unless that was the last one.
Beat Fight(Player& player);
// Four in five miss; of the rest, one in five kills the player and the others wound, which
// ends the chase as a bust.
Beat ReturnFire(Player& player);
// All the drugs and half the cash, truncated toward zero; nothing else.
void Bust(Player& player);

} // namespace chase
