// The main window's police chase: Officer Hardass and his deputies against "Run" and "Fight".
#include <string>

#include "Alert.h"
#include "Chase.h"
#include "LocationWindow.h"
#include "Notice.h"
#include "Player.h"

namespace {

constexpr const char* kPoliceTitle = "Police";
constexpr const char* kRun = "Run";
constexpr const char* kFight = "Fight";
constexpr int32 kFightAnswer = 1;

constexpr const char* kGunTitle = "Gun";
constexpr const char* kBustedTitle = "Busted!";
constexpr const char* kSeized = "The cops seized all your dope and half your cash.";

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

const char* Text(chase::News news)
{
	switch (news) {
	case chase::News::kLostThem:
		return "You lost them in the alleys.";
	case chase::News::kDeadEnd:
		return "You ran into a dead end, and the cops found you.";
	case chase::News::kNoGun:
		return "You do not have a gun.";
	case chase::News::kKilledOne:
		return "You shot and killed one of the cops.";
	case chase::News::kMissed:
		return "You shot at the cops, but missed.";
	case chase::News::kTheyMissed:
		return "The cops shot at you, but missed.";
	case chase::News::kDied:
		return "The cops shot you. You died.";
	case chase::News::kWounded:
		return "The cops shot you, and you are wounded.";
	case chase::News::kNothing:
		break;
	}
	return nullptr;
}

chase::Outcome Show(const chase::Beat& beat)
{
	if (beat.news != chase::News::kNothing)
		ShowNotice(beat.news == chase::News::kNoGun ? kGunTitle : kPoliceTitle, Text(beat.news));
	return beat.outcome;
}

// The player's shot is told before the cops' answer is drawn.
chase::Outcome Exchange(int32 answer, Player& player)
{
	if (answer != kFightAnswer)
		return Show(chase::Run());
	const chase::Beat shot = chase::Fight(player);
	Show(shot);
	return shot.returnFire ? Show(chase::ReturnFire(player)) : shot.outcome;
}

} // namespace

// Runs inside a move, or on this window's own thread: either way with this window locked, so
// nothing else touches the Player meanwhile. The caller refreshes the labels.
void LocationWindow::myCopHunt()
{
	if (!chase::CopsLeft(*player))
		return;
	chase::Outcome outcome = chase::Outcome::kOn;
	bool still = false;
	while (outcome == chase::Outcome::kOn) {
		const int32 answer = Ask(Question(player->getCopCount(), still));
		// Only a window going away answers no button: the chase ends as it stands.
		if (answer < 0)
			return;
		outcome = Exchange(answer, *player);
		still = true;
	}
	if (outcome == chase::Outcome::kBusted) {
		ShowNotice(kBustedTitle, kSeized);
		chase::Bust(*player);
	}
}
