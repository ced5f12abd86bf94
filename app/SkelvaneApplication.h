// The application: owns the game in progress, restarts it, shows About, quits on request.
#pragma once

#include <memory>
#include <string>

#include "Application.h"
#include "Messenger.h"

class LocationSelectionWindow;
class SavedGameFile;
struct SavedGame;
struct GameState;

// Holds the game's one state and the travel window, which creates the main window. Windows of a
// game may be gone at any time (the main window closes itself at game over), so besides the
// travel window's pointer the application keeps messengers, which fail quietly.
//
// The game in progress is kept in the saved game as it is played. At the start a saved game
// that this program may claim is offered back before the travel window takes input; one that
// cannot be trusted is set aside. A new game, by restart or at the end of one, removes it.
class SkelvaneApplication : public BApplication {
public:
	// Where a test makes the next construction throw: while the game is made (caught by
	// the constructor) or before it (escaping to the caller). Fires once.
	enum class ConstructionFault { kNone, kWhileMakingGame, kBeforeGame };

	// The saved game in the user's state folder.
	SkelvaneApplication();
	// The saved game in the given folder (tests); an empty one keeps no game.
	explicit SkelvaneApplication(const std::string& stateFolder);
	~SkelvaneApplication() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;
	void ReadyToRun() override;
	void AboutRequested() override;

	// The main window of the game in progress, from any thread; it may be gone.
	BMessenger LocationWindowMessenger();
	// The travel window of the game in progress, from any thread.
	BMessenger SelectionWindowMessenger();

	static void ArmConstructionFault(ConstructionFault where, const std::string& text);

private:
	explicit SkelvaneApplication(std::unique_ptr<SavedGameFile> savedGame);

	void newGame();
	// True when the saved game was taken up: the main window is then up instead of the
	// travel window.
	bool offerSavedGame();
	bool resume(const SavedGame& saved);
	void setAsideUnreadable();
	void restartGame();
	void closeGameWindows();
	void replyWithPlayer(BMessage* request);
	BMessenger copyUnderLock(const BMessenger& messenger);

	std::unique_ptr<SavedGameFile> savedGame;
	GameState* game = nullptr;
	LocationSelectionWindow* selectionWindow = nullptr;
	BMessenger selectionMessenger;
	BMessenger locationMessenger;
};
