// The travel window "Jet": the six locations, the game menu, and where every move starts.
#pragma once

#include "Messenger.h"
#include "Window.h"

class LocationWindow;
class SavedGameFile;
struct GameState;

// Creates the main window and hands each chosen location to it. A move runs here, on this
// window's thread, with the main window locked for its whole length; the main window may be
// gone (it closes itself at game over), so it is reached through a messenger first.
class LocationSelectionWindow : public BWindow {
public:
	// With a saved game, the main window keeps the game there as it is played.
	explicit LocationSelectionWindow(GameState* game, SavedGameFile* savedGame = nullptr);
	~LocationSelectionWindow() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	BMessenger LocationWindowMessenger() const { return locationMessenger; }

private:
	void move(int32 location);
	void cancel();
	void jetBack();

	LocationWindow* locationWindow;
	GameState* game;
	BMessenger locationMessenger;
};
