// The application: owns the game in progress, restarts it, shows About, quits on request.
#pragma once

#include <string>

#include "Application.h"
#include "Messenger.h"

class LocationSelectionWindow;
struct GameState;

// Holds the game's one state and the travel window, which creates the main window. Windows of a
// game may be gone at any time (the main window closes itself at game over), so besides the
// travel window's pointer the application keeps messengers, which fail quietly.
class SkelvaneApplication : public BApplication {
public:
	// Where a test makes the next construction throw: while the game is made (caught by
	// the constructor) or before it (escaping to the caller). Fires once.
	enum class ConstructionFault { kNone, kWhileMakingGame, kBeforeGame };

	SkelvaneApplication();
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
	void newGame();
	void restartGame();
	void closeGameWindows();
	void replyWithPlayer(BMessage* request);
	BMessenger copyUnderLock(const BMessenger& messenger);

	GameState* game = nullptr;
	LocationSelectionWindow* selectionWindow = nullptr;
	BMessenger selectionMessenger;
	BMessenger locationMessenger;
};
