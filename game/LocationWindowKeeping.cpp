// The main window's part in keeping the game: the saved game after each completed step, its
// removal at the end, and a kept game taken up again.
#include "Chance.h"
#include "LocationWindow.h"
#include "SavedGameFile.h"

// The window is already locked here, by the move or by its own thread: nothing else changes
// the state while it is copied and written.
void LocationWindow::keepGame()
{
	// A game that is over has nothing left to keep.
	if (savedGame == nullptr || player->getTimeLeft() <= 0)
		return;
	SavedGame kept;
	kept.state = state;
	// Only what a completed step leaves: a bank visit in progress is not taken up again.
	kept.state.pendingAction = PendingAction::None();
	kept.seeded = Chance::SeedPosition(&kept.seed, &kept.drawn);
	savedGame->Write(kept);
}

void LocationWindow::forgetGame()
{
	if (savedGame != nullptr)
		savedGame->Remove();
}

// Each amount the bank or the loan shark has handled is a completed step.
void LocationWindow::moneyChanged()
{
	myChangeAllLabels();
	keepGame();
}

void LocationWindow::resumeGame()
{
	pendingAction = PendingAction::None();
	setLocation(state.location.c_str());
	if (IsHidden())
		Show();
	myChangeAllLabels();
}
