// The game-over and high-score window: its views, the verdict, the name and the table.
#include "SkelvaneHigh.h"

#include <cctype>

#include "Alert.h"
#include "Application.h"
#include "Button.h"
#include "Chase.h"
#include "GameLook.h"
#include "GameMessages.h"
#include "HighScoreRules.h"
#include "Looper.h"
#include "Message.h"
#include "Messenger.h"
#include "Notice.h"
#include "Player.h"
#include "Settlement.h"
#include "SingleInputWindow.h"
#include "StringView.h"
#include "View.h"

namespace {

const BRect kFrame(200, 100, 454, 265);
constexpr uint32 kFlags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE;
constexpr float kRowHeight = 19;

constexpr const char* kTitle = "Game Over";
constexpr const char* kHeading = "High Scores";
constexpr const char* kStartNewGame = "Start New Game";

constexpr const char* kPromptTitle = "New High Score";
constexpr const char* kPrompt = "You have achieved a new high score! Enter your name:";
constexpr const char* kRefusal = "No, I don't want my name in the High Score";

// What the player is told about the table's file.
constexpr const char* kFileTitle = "High Scores";
constexpr const char* kNotSavedMark = " (not saved)";

std::string RowText(const std::string& name, int32 score)
{
	return name + " $" + std::to_string(score);
}

std::string KeptText(const std::string& keptAs)
{
	return "The high-score table could not be read. It was kept as " + keptAs
	       + ", and a new table was started.";
}

std::string NotSavedText(std::string reason)
{
	if (!reason.empty())
		reason[0] = char(std::tolower((unsigned char)reason[0]));
	return "Your score could not be saved: " + reason + ".";
}

std::string UnusableText(const std::string& reason)
{
	return "The high-score table could not be read: " + reason
	       + ". It was left as it is, and no score can be saved there.";
}

// The prompt shows itself and may be answered and gone at once, so its messenger is not taken
// from the pointer.
BMessenger OpenPrompt(const BMessenger& window)
{
	new SingleInputWindow(kPromptTitle, kPrompt, kOkLabel, kRefusal, window);
	return BLooper::LastCreatedOnThisThread();
}

} // namespace

SkelvaneHigh::SkelvaneHigh()
    : BWindow(kFrame, kTitle, B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE), player(nullptr)
{
	myInitialize();
}

SkelvaneHigh::SkelvaneHigh(Player* player)
    : BWindow(kFrame, kTitle, B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE), player(player),
      finalCash(player->getCash()), shotDead(player->getCopCount() == chase::kDeadCopCount)
{
	myInitialize();
	finishGame();
}

// Runs on this window's thread as it ends. An open name prompt goes too: after "Start New Game"
// its answer would find nobody, and the name typed into it would be lost without a word.
SkelvaneHigh::~SkelvaneHigh()
{
	BLooper::QuitLooper(prompt.LooperId());
}

void SkelvaneHigh::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgAnswer:
		if (questionOpen) {
			questionOpen = false;
			myInsertScore(message);
		}
		break;
	case kMsgCancelled:
		questionOpen = false;
		myUpdateLabels();
		break;
	case kMsgRestart:
		startNewGame();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

bool SkelvaneHigh::QuitRequested()
{
	if (quitAppOnClose)
		be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

void SkelvaneHigh::myInitialize()
{
	quitAppOnClose = true;
	addViews();
	if (player == nullptr) {
		file.Read(&names, &scores);
	} else {
		HighScoreFile::Report report;
		file.ReadForGameOver(&names, &scores, &report);
		if (!report.keptAs.empty())
			fileNotice = KeptText(report.keptAs);
		else if (!report.reason.empty())
			fileNotice = UnusableText(report.reason);
	}
	describeForScreenReader();
	// The window may go as soon as it is shown; after that it is reached through a messenger.
	const BMessenger self(this);
	Show();
	if (self.LockTarget()) {
		myUpdateLabels();
		Unlock();
	}
}

void SkelvaneHigh::addViews()
{
	BView* mainView = AddBackground(this, "MainView");
	if (player != nullptr) {
		const std::string cash = "Final Cash: $" + std::to_string(finalCash);
		mainView->AddChild(
		    new BStringView(BRect(59, 5, 195, 19), "", cash.c_str(), kFollowTopLeft, B_WILL_DRAW));
	}
	mainView->AddChild(
	    new BStringView(BRect(97, 24, 157, 38), "", kHeading, kFollowTopLeft, B_WILL_DRAW));
	for (int32 i = 0; i < kHighScoreRows; i++) {
		const float top = 43 + kRowHeight * i;
		labels[i] =
		    new BStringView(BRect(5, top, 250, top + 14), "", "", kFollowTopLeft, B_WILL_DRAW);
		mainView->AddChild(labels[i]);
	}
	BMessage* press = nullptr;
	const char* label = kStartNewGame;
	if (player != nullptr) {
		press = new BMessage(kMsgRestart);
	} else {
		quitAppOnClose = false;
		label = kOkLabel;
		press = new BMessage(B_QUIT_REQUESTED);
	}
	auto* button =
	    new BButton(BRect(74, 138, 180, 162), "", label, press, kFollowTopLeft, kButtonFlags);
	mainView->AddChild(button);
	// Enter presses the one button; Escape too when the table is only being looked at.
	button->MakeDefault(true);
	if (player == nullptr)
		button->MakeCancel(true);
}

// What a screen reader says after the title as the window comes to the front: the final cash
// and the rows.
void SkelvaneHigh::describeForScreenReader()
{
	std::string told;
	if (player != nullptr)
		told = "Final Cash: $" + std::to_string(finalCash) + ". ";
	told += kHeading;
	told += ":";
	// Empty rows are not read out.
	int32 rows = 0;
	for (int32 i = 0; i < kHighScoreRows; i++) {
		if (!names[i].empty())
			told += (rows++ == 0 ? " " : ", ") + RowText(names[i], scores[i]);
	}
	told += rows == 0 ? " none." : ".";
	SetAccessibleDescription(told.c_str());
}

// On the arrival's thread, while the window runs its own loop: the window may be gone by the
// time the verdict is answered.
void SkelvaneHigh::finishGame()
{
	const BMessenger self(this);
	// The table on show is empty for a reason the player should know before the verdict.
	if (!fileNotice.empty())
		ShowNotice(kFileTitle, fileNotice.c_str());
	(new BAlert(kTitle, verdictFor(shotDead, finalCash), kOkLabel, nullptr, nullptr,
	            B_WIDTH_AS_USUAL, B_INFO_ALERT))
	    ->Go();
	if (!self.LockTarget())
		return;
	questionOpen = EarnsHighScore(scores[kHighScoreRows - 1], finalCash);
	const bool qualifies = questionOpen;
	Unlock();
	if (!qualifies)
		return;
	const BMessenger asked = OpenPrompt(self);
	if (!self.LockTarget()) {
		BLooper::QuitLooper(asked.LooperId());
		return;
	}
	prompt = asked;
	Unlock();
}

const char* SkelvaneHigh::verdictFor(bool shotDead, int32 cash)
{
	switch (JudgeGame(shotDead, cash)) {
	case Verdict::kDead:
		return "You're dead. Congratulations.";
	case Verdict::kLegsBroken:
		return "The Loan Shark's thugs broke your legs.";
	case Verdict::kMillionaire:
		return "You retired a millionaire in the Carribbean.";
	case Verdict::kNotHalfBad:
		return "Congratulations! You didn't do half bad.";
	case Verdict::kNoMoney:
		break;
	}
	return "You didn't make any money! Better luck next time.";
}

// The file is read again under its lock, so that a row another game saved since this window
// was made is kept. A row that could not be saved is marked so, and the player is told why.
void SkelvaneHigh::myInsertScore(BMessage* message)
{
	std::string name;
	const bool named = message->FindString(kValueField, &name) == B_OK;
	const int32 cash = finalCash;
	HighScoreFile::Report report;
	const status_t saved = file.Update(
	    &names, &scores,
	    [&](HighScoreNames* rows, HighScoreScores* values) {
		    if (named)
			    InsertHighScore(rows, values, HighScoreFile::CleanName(name), cash);
	    },
	    &report);
	unsavedRow = -1;
	if (saved != B_OK && named) {
		const std::string shown = HighScoreFile::CleanName(name);
		for (int32 i = 0; i < kHighScoreRows && unsavedRow < 0; i++) {
			if (names[i] == shown && scores[i] == cash)
				unsavedRow = i;
		}
	}
	myUpdateLabels();
	if (!report.keptAs.empty())
		ShowNotice(kFileTitle, KeptText(report.keptAs).c_str());
	if (saved != B_OK)
		ShowNotice(kFileTitle, NotSavedText(report.reason).c_str());
}

void SkelvaneHigh::myUpdateLabels()
{
	if (!Lock())
		return;
	for (int32 i = 0; i < kHighScoreRows; i++)
		labels[i]->SetText(
		    (RowText(names[i], scores[i]) + (i == unsavedRow ? kNotSavedMark : "")).c_str());
	describeForScreenReader();
	Unlock();
}

void SkelvaneHigh::startNewGame()
{
	be_app->PostMessage(kMsgRestart);
	quitAppOnClose = false;
	PostMessage(B_QUIT_REQUESTED);
}
