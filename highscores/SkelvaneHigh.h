// The window that ends a game and keeps the table of the five best results.
#pragma once

#include <string>

#include "HighScoreFile.h"
#include "Messenger.h"
#include "Window.h"

class BStringView;
class Player;

// Two modes. Game over, made with the finished game's Player on the arrival's thread: the final
// cash and the table, the verdict in an alert, the name prompt when the cash earns a row, the
// save, "Start New Game"; closing it ends the program. View, made without a player: the table
// and "Ok"; closing it ends nothing.
//
// The final cash and the death mark are copied when the window is made: "Start New Game"
// restarts the game, which disposes of the Player while messages may still be queued here.
class SkelvaneHigh : public BWindow {
public:
	// View mode. Shows itself.
	SkelvaneHigh();
	// Game-over mode, on the thread of the arrival: returns once the verdict is answered and the
	// name prompt (if any) is up. Shows itself.
	explicit SkelvaneHigh(Player* player);
	~SkelvaneHigh() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	void myInitialize();
	void myInsertScore(BMessage* message);
	void myUpdateLabels();

	// The verdict for a game that ended with this cash, shot dead or not.
	static const char* verdictFor(bool shotDead, int32 cash);

private:
	void finishGame();
	void addViews();
	void describeForScreenReader();
	void startNewGame();

	HighScoreNames names;
	HighScoreScores scores{};
	// Only tells the mode; never read after the window is made.
	Player* player;
	int32 finalCash = 0;
	bool shotDead = false;
	BStringView* labels[kHighScoreRows] = {};
	bool quitAppOnClose = true;
	// The name prompt is the window's one question; only its answer is taken, once.
	bool questionOpen = false;
	// The name prompt, while it may be open; it does not outlive this window.
	BMessenger prompt;
	HighScoreFile file;
	// What the game-over read found wrong with the file, told before the verdict.
	std::string fileNotice;
	// The new row when its save failed, shown as not saved; -1 for none.
	int32 unsavedRow = -1;
};
