// The main game window: prices and holdings of the eight drugs, the player's status, and the
// game's operations, which ask the model's rules and show what follows.
#pragma once

#include <string>
#include <vector>

#include "GameState.h"
#include "GameTables.h"
#include "Messenger.h"
#include "MoneyWindow.h"
#include "Window.h"

class BButton;
class BStringView;
class BView;
class LocationSelectionWindow;
class SavedGameFile;
struct MarketEvent;

// Created hidden and untitled by the travel window; its title is the current location. It
// works on the game's state, which the application owns: the player, the location, today's
// prices and what this window awaits. A
// move (isSameLocation, doTravel and what they call) runs on the travel window's thread,
// which holds this window's lock for the whole move, so that the move, this window's own
// messages and its disposal never overlap. Trading runs on this window's thread.
//
// The window keeps messengers to the amount, bank and loan shark windows it opens and closes
// them when it goes, so that a restart leaves nothing of the old game behind.
class LocationWindow : public BWindow {
public:
	// With a saved game, the game is kept there after every completed step.
	LocationWindow(LocationSelectionWindow* selectionWindow, GameState* game,
	               SavedGameFile* savedGame = nullptr);
	~LocationWindow() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// Window and labels.
	void myChangeAllLabels();

	// Prices and travel.
	void makeDrugPrices(int count);
	void doTravel(std::string name);
	bool isSameLocation(std::string name);

	// A kept game taken up again: the state is already the saved one. Shows this window for
	// its place as a move would, without the day, the prices or the arrival of a move.
	void resumeGame();

	// Trading.
	bool myBuyDrugs(int i);
	bool mySellDrugs(int i);

	// The day's events on arrival.
	void myEvents();
	// One police chase; the caller refreshes the labels.
	void myCopHunt();

	// A window this one opened (an amount, bank or loan shark window), to be taken along when
	// this one goes. Called with this window locked, on its thread or in a move.
	void keepDialog(const BMessenger& dialog);

	// Read by tests and the soak under the lock: what the window awaits, and the whole state.
	PendingAction Pending() const { return pendingAction; }
	const GameState& State() const { return state; }

private:
	bool dispatchDrugButton(uint32 what);
	void showDrugDescription(int32 i);
	void setTitleFrom(BMessage* message);
	void setLocation(const char* name);
	void jet();
	void moneyWindowClosed(BMessage* message);
	void moneyChanged();
	// The state after a completed step goes to the saved game; the end of the game removes it.
	void keepGame();
	void forgetGame();

	void police();
	void endGame();
	void settle();
	void offerCoat();
	void offerGun();
	void marketEvent(const MarketEvent& event);
	void offerLoanShark();
	void offerBank();
	void openMoneyWindow(MoneyWindow::Mode mode, const char* title, const char* prompt,
	                     const char* first, const char* second);

	void completeTrade(BMessage* answer);
	void cancelTrade(BMessage* answer);
	bool answersAnOlderQuestion(BMessage* answer) const;
	void finishQuestion();
	void ask(const char* title, const std::string& prompt);
	void closeDialogs();

	// What a screen reader needs beside the labels: what each number is, which caption names
	// which value, and the order a sighted player reads the window in.
	void describeForScreenReader(BView* mainView, BStringView* const* captions,
	                             BButton* const* commands);
	// What a screen reader says as the window comes to the front (after a move, its events or
	// a trade): the holdings that changed, the days left, the cash and the debt; and each price.
	void describeStatusForScreenReader(const char* timeText);

	BButton* quantityButtons[kDrugCount];
	BButton* nameButtons[kDrugCount];
	BButton* priceButtons[kDrugCount];
	BStringView* statusViews[kSideCount];
	BStringView* gunView;
	BStringView* timeView;
	// The holdings last told to the screen reader; -1 before the first time.
	int32 toldHoldings[kDrugCount];
	LocationSelectionWindow* selectionWindow;
	// The game's state, and this window's names for its parts.
	GameState& state;
	Player* const player;
	Prices& prices;
	PendingAction& pendingAction;
	bool quitAppOnClose;
	SavedGameFile* savedGame;

	// The travel window may be gone when "Jet" is pressed; the amount windows may be gone
	// when this window goes.
	BMessenger selectionMessenger;
	std::vector<BMessenger> openDialogs;
	// The amount window of the open trade question: an amount window left open across a
	// move must not answer the next day's question.
	BMessenger pendingDialog;
	// The bank or loan shark window of the visit in progress.
	BMessenger moneyDialog;
};
