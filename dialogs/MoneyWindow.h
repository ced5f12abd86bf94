// The bank and the loan shark: a prompt, "Done" and two action buttons that move money.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Messenger.h"
#include "Window.h"

class LocationWindow;
class Player;

// The bank (deposit, withdraw) or the loan shark (repay, borrow); the rules are the model's
// (MoneyRules.h), the window asks for the amounts and shows the refusals. Created by the main
// window, on its thread or in a move, and shown at once.
//
// The window runs on its own thread but the Player is the main window's: every read that
// decides a refusal and every change is made with the main window locked, as a move and
// trading are, and never the other way round; nothing waits while holding that lock. Once the
// main window is gone nothing is touched. The main window takes this window with it when it
// goes, and this window takes its amount window with it.
class MoneyWindow : public BWindow {
public:
	enum Mode : int32 { kBankMode = 1, kLoanSharkMode = 2 };
	// The action button whose amount question is open: deposit or repay, withdraw or borrow.
	enum class Action { kNone, kFirst, kSecond };

	MoneyWindow(Mode mode, std::string title, std::string prompt, std::string firstLabel,
	            std::string secondLabel, Player* player, LocationWindow* locationWindow);
	~MoneyWindow() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// An amount to the Player; a negative one is ignored, a refused one shows why.
	void myDeposit(int32 amount);
	void myWithdraw(int32 amount);
	void myRepay(int32 amount);
	void myBorrow(int32 amount);

private:
	void build(const std::string& prompt, const std::string& firstLabel,
	           const std::string& secondLabel);
	void actionPressed(uint32 action);
	void firstActionPressed();
	void secondActionPressed();
	void answered(BMessage* answer);
	void apply(int32 amount);
	void ask(const char* question);
	bool withPlayer(const std::function<void(Player&)>& use);
	// What a screen reader says as the window comes to the front: the question, then the
	// cash and the debt (loan shark) or the savings (bank), as they are now.
	void describeForScreenReader();

	Mode mode;
	Player* player;
	LocationWindow* locationWindow;
	Action pendingAction;
	// One loan a visit: this window's life.
	bool hasBorrowed;
	std::string question;

	// The main window may be gone by the time an answer comes; so may the amount window.
	BMessenger locationMessenger;
	std::vector<BMessenger> openDialogs;
};
