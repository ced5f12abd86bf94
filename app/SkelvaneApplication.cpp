// The application shell: construction, restart, About, the player request and quitting.
#include "SkelvaneApplication.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "Alert.h"
#include "Chance.h"
#include "GameMessages.h"
#include "GameState.h"
#include "LocationSelectionWindow.h"
#include "LocationWindow.h"
#include "Looper.h"
#include "Message.h"
#include "Notice.h"
#include "SavedGameFile.h"
#include "SkelvaneIcons.h"

namespace {

constexpr const char* kSignature = "application/x-vnd.vorlund-beskelvane";

constexpr const char* kAboutTitle = "About";
constexpr const char* kAboutButton = "I get it";
constexpr const char* kAboutText =
    "BeOSSkelvane\n"
    "This game is a port of an earlier version for a handheld computer, which was based on "
    "an older game, which in turn was a clone of a still older one.\n"
    "This port was done just for the fun of it.\n"
    "Remember, this is for amusement only. Don't try this at home, kids.";

constexpr const char* kGameFailed = "FATAL ERROR IN Player or LocationSelector";

constexpr const char* kWelcomeTitle = "Welcome Back";
constexpr const char* kWelcomeText =
    "You left off in %s with %d day%s remaining. Pick up where you left off?";
constexpr const char* kUnreadableTitle = "Saved Game";
constexpr const char* kUnreadableText = "Your saved game could not be read, so a new game starts.";
constexpr const char* kSetAsideText = " It is kept as \"%s\" in the same folder.";
constexpr int32 kYes = 1;

std::mutex sFaultMutex;
SkelvaneApplication::ConstructionFault sFault = SkelvaneApplication::ConstructionFault::kNone;
std::string sFaultText;

void ThrowIfArmed(SkelvaneApplication::ConstructionFault where)
{
	std::lock_guard lock(sFaultMutex);
	if (sFault != where)
		return;
	sFault = SkelvaneApplication::ConstructionFault::kNone;
	throw std::runtime_error(sFaultText);
}

} // namespace

SkelvaneApplication::SkelvaneApplication() : SkelvaneApplication(std::make_unique<SavedGameFile>())
{
}

SkelvaneApplication::SkelvaneApplication(const std::string& stateFolder)
    : SkelvaneApplication(std::make_unique<SavedGameFile>(stateFolder))
{
}

SkelvaneApplication::SkelvaneApplication(std::unique_ptr<SavedGameFile> savedGame)
    : BApplication(kSignature), savedGame(std::move(savedGame))
{
	for (int i = 0; i < kSkelvaneIconCount; i++)
		AddIcon(kSkelvaneIcons[i].png, kSkelvaneIcons[i].size);
	ThrowIfArmed(ConstructionFault::kBeforeGame);
	try {
		ThrowIfArmed(ConstructionFault::kWhileMakingGame);
		newGame();
	} catch (const std::exception& e) {
		std::puts(kGameFailed);
		std::puts(e.what());
		std::fflush(stdout);
	}
}

// Run() has returned by now, so every window is gone; otherwise they go here, before the
// state they point at.
SkelvaneApplication::~SkelvaneApplication()
{
	closeGameWindows();
	delete game;
}

void SkelvaneApplication::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgGetPlayer:
		replyWithPlayer(message);
		break;
	case kMsgRestart:
		restartGame();
		break;
	default:
		BApplication::MessageReceived(message);
		break;
	}
}

bool SkelvaneApplication::QuitRequested()
{
	return true;
}

// A failed construction leaves no travel window to show: the program ends at once.
void SkelvaneApplication::ReadyToRun()
{
	if (selectionWindow == nullptr) {
		PostMessage(B_QUIT_REQUESTED);
		return;
	}
	if (offerSavedGame())
		// Hidden, but its loop must run: "Jet" and moves go through it.
		selectionWindow->Run();
	else
		selectionWindow->Show();
}

// Asked on this thread before any window of the game is up. A game that another running
// program holds is not offered: both would play it on.
bool SkelvaneApplication::offerSavedGame()
{
	if (savedGame->Claim() == B_WOULD_BLOCK)
		return false;
	SavedGame saved;
	const status_t status = savedGame->Read(&saved);
	if (status == B_ENTRY_NOT_FOUND)
		return false;
	if (status != B_OK) {
		setAsideUnreadable();
		return false;
	}
	const int32 days = saved.state.player.getTimeLeft();
	char text[512];
	std::snprintf(text, sizeof(text), kWelcomeText, saved.state.location.c_str(), int(days),
	              days == 1 ? "" : "s");
	const int32 answer =
	    (new BAlert(kWelcomeTitle, text, "No", "Yes", nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))
	        ->Go();
	if (answer == kYes)
		return resume(saved);
	// An alert that went without an answer leaves the saved game; "No" is a new game.
	if (answer >= 0)
		savedGame->Remove();
	return false;
}

// The state is the saved one before the main window shows it, and the seed's sequence goes on
// where it stood.
bool SkelvaneApplication::resume(const SavedGame& saved)
{
	if (!locationMessenger.LockTarget())
		return false;
	BLooper* looper = nullptr;
	locationMessenger.Target(&looper);
	auto* locationWindow = static_cast<LocationWindow*>(looper);
	if (saved.seeded)
		Chance::ResumeSeed(saved.seed, saved.drawn);
	*game = saved.state;
	locationWindow->resumeGame();
	locationWindow->Unlock();
	return true;
}

void SkelvaneApplication::setAsideUnreadable()
{
	std::string text = kUnreadableText;
	std::string aside;
	if (savedGame->SetAside(&aside) == B_OK) {
		char kept[512];
		std::snprintf(kept, sizeof(kept), kSetAsideText,
		              aside.substr(aside.rfind('/') + 1).c_str());
		text += kept;
	}
	ShowNotice(kUnreadableTitle, text.c_str());
}

void SkelvaneApplication::AboutRequested()
{
	(new BAlert(kAboutTitle, kAboutText, kAboutButton, nullptr, nullptr, B_WIDTH_AS_USUAL,
	            B_INFO_ALERT))
	    ->Go();
}

BMessenger SkelvaneApplication::LocationWindowMessenger()
{
	return copyUnderLock(locationMessenger);
}

BMessenger SkelvaneApplication::SelectionWindowMessenger()
{
	return copyUnderLock(selectionMessenger);
}

// A restart replaces the messengers on the application's thread.
BMessenger SkelvaneApplication::copyUnderLock(const BMessenger& messenger)
{
	if (!Lock())
		return BMessenger();
	BMessenger copy = messenger;
	Unlock();
	return copy;
}

void SkelvaneApplication::ArmConstructionFault(ConstructionFault where, const std::string& text)
{
	std::lock_guard lock(sFaultMutex);
	sFault = where;
	sFaultText = text;
}

void SkelvaneApplication::newGame()
{
	game = new GameState();
	selectionWindow = new LocationSelectionWindow(game, savedGame.get());
	selectionMessenger = BMessenger(selectionWindow);
	locationMessenger = selectionWindow->LocationWindowMessenger();
}

// Every window of the old game goes before its state does, so that nothing can touch the
// destroyed state.
void SkelvaneApplication::restartGame()
{
	closeGameWindows();
	// The new game's first completed step saves it again.
	savedGame->Remove();
	delete game;
	game = nullptr;
	newGame();
	selectionWindow->Show();
}

// The travel window first, so that no move can start; then the main window, which takes its
// amount windows with it. Quit() from this thread waits until each window's thread is over.
// It ends the loop without asking QuitRequested, so the main window's quitAppOnClose plays no
// part: only a close the player asked for before, still queued, would read it, and then the
// program ends as asked.
void SkelvaneApplication::closeGameWindows()
{
	if (selectionMessenger.LockTarget())
		selectionWindow->Quit();
	selectionWindow = nullptr;
	selectionMessenger = BMessenger();

	if (locationMessenger.LockTarget()) {
		BLooper* looper = nullptr;
		locationMessenger.Target(&looper);
		looper->Quit();
	}
	locationMessenger = BMessenger();
}

void SkelvaneApplication::replyWithPlayer(BMessage* request)
{
	BMessage reply(0);
	if (reply.AddPointer(kPlayerField, game == nullptr ? nullptr : &game->player) == B_OK)
		request->SendReply(&reply, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT);
}
