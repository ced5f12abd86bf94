// The main window's police chase: Officer Hardass and his deputies against "Run" and "Fight".
#include <string>

#include "Alert.h"
#include "Chance.h"
#include "GameTables.h"
#include "LocationWindow.h"
#include "Notice.h"
#include "Player.h"

namespace {

enum class Chase { kOn, kEnded, kBusted };

constexpr const char* kPoliceTitle = "Police";
constexpr const char* kRun = "Run";
constexpr const char* kFight = "Fight";
constexpr int32 kFightAnswer = 1;

constexpr const char* kLostThem = "You lost them in the alleys.";
constexpr const char* kDeadEnd = "You ran into a dead end, and the cops found you.";
constexpr const char* kGunTitle = "Gun";
constexpr const char* kNoGun = "You do not have a gun.";
constexpr const char* kKilledOne = "You shot and killed one of the cops.";
constexpr const char* kMissed = "You shot at the cops, but missed.";
constexpr const char* kTheyMissed = "The cops shot at you, but missed.";
constexpr const char* kDied = "The cops shot you. You died.";
constexpr const char* kWounded = "The cops shot you, and you are wounded.";
constexpr const char* kBustedTitle = "Busted!";
constexpr const char* kSeized = "The cops seized all your dope and half your cash.";

// Marks a player shot dead for the game-over window.
constexpr int32 kDeadCopCount = -1;

// Any count but two or three reads as Hardass alone.
const char* Prefix(int32 cops)
{
	switch (cops) {
	case 2:
		return "Officer Hardass and one of his deputies are ";
	case 3:
		return "Officer Hardass and two of his deputies are ";
	default:
		return "Officer Hardass is ";
	}
}

std::string Question(int32 cops, bool still)
{
	return std::string(Prefix(cops))
	       + (still ? "still chasing you! What do you do?" : "chasing you! What do you do?");
}

int32 Ask(const std::string& question)
{
	return (new BAlert(kPoliceTitle, question.c_str(), kRun, kFight, nullptr, B_WIDTH_AS_USUAL,
	                   B_INFO_ALERT))
	    ->Go();
}

// One chance in n, from a fresh draw.
bool OneIn(int n)
{
	return Chance::Draw() % n == 0;
}

// Two chances in three to get away; of the rest, one in five ends in a dead end.
Chase RunAway()
{
	if (!OneIn(3)) {
		ShowNotice(kPoliceTitle, kLostThem);
		return Chase::kEnded;
	}
	if (OneIn(5)) {
		ShowNotice(kPoliceTitle, kDeadEnd);
		return Chase::kBusted;
	}
	return Chase::kOn;
}

// Four in five miss; of the rest, one in five kills and the others wound.
Chase ReturnFire(Player* player)
{
	if (!OneIn(5)) {
		ShowNotice(kPoliceTitle, kTheyMissed);
		return Chase::kOn;
	}
	if (OneIn(5)) {
		ShowNotice(kPoliceTitle, kDied);
		player->setTimeLeft(0);
		player->setCopCount(kDeadCopCount);
		return Chase::kEnded;
	}
	ShowNotice(kPoliceTitle, kWounded);
	return Chase::kBusted;
}

// The last cop killed cannot shoot back.
Chase FightBack(Player* player)
{
	if (player->getGuns() == 0) {
		ShowNotice(kGunTitle, kNoGun);
		return Chase::kOn;
	}
	if (OneIn(4)) {
		ShowNotice(kPoliceTitle, kKilledOne);
		player->setCopCount(player->getCopCount() - 1);
		if (player->getCopCount() <= 0)
			return Chase::kEnded;
	} else {
		ShowNotice(kPoliceTitle, kMissed);
	}
	return ReturnFire(player);
}

void Bust(Player* player)
{
	ShowNotice(kBustedTitle, kSeized);
	for (int32 i = 0; i < kDrugCount; i++)
		player->setDrugs(i, 0);
	player->setTotal(0);
	player->setCash(player->getCash() / 2);
}

} // namespace

// Runs inside a move, or on this window's own thread: either way with this window locked, so
// nothing else touches the Player meanwhile. The caller refreshes the labels.
void LocationWindow::myCopHunt()
{
	if (player->getCopCount() <= 0)
		return;
	Chase chase = Chase::kOn;
	bool still = false;
	while (chase == Chase::kOn) {
		const int32 answer = Ask(Question(player->getCopCount(), still));
		// Only a window going away answers no button: the chase ends as it stands.
		if (answer < 0)
			return;
		chase = answer == kFightAnswer ? FightBack(player) : RunAway();
		still = true;
	}
	if (chase == Chase::kBusted)
		Bust(player);
}
