// The travel window: its views and menu, moving, cancelling and quitting.
#include "LocationSelectionWindow.h"

#include <string>

#include "Application.h"
#include "Button.h"
#include "GameLook.h"
#include "GameMessages.h"
#include "GameTables.h"
#include "LocationWindow.h"
#include "Menu.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "Message.h"
#include "SkelvaneHigh.h"
#include "StringView.h"
#include "View.h"

namespace {

const BRect kFrame(149, 100, 243, 354);
constexpr uint32 kFlags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE;
constexpr float kRowHeight = 29;

constexpr const char* kTitle = "Jet";
constexpr const char* kQuestion = "Where to, dude?";

// The menu owns the item and the item owns its message, so the caller frees neither. The explicit
// target decides who handles the choice: be_app for a restart, this window for the other entries.
BMenuItem* AddItem(BMenu* menu, const char* label, uint32 code, const BHandler* target)
{
	auto* item = new BMenuItem(label, new BMessage(code));
	item->SetTarget(target);
	menu->AddItem(item);
	return item;
}

} // namespace

LocationSelectionWindow::LocationSelectionWindow(GameState* game, SavedGameFile* savedGame)
    : BWindow(kFrame, kTitle, B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE), game(game)
{
	auto* mainView = new BView(Bounds(), "MainView", 0, 0);
	mainView->SetViewColor(kGrey, kGrey, kGrey, 255);
	AddChild(mainView);

	auto* menuBar = new BMenuBar(BRect(0, 0, 94, 20), "main menu",
	                             B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	auto* menu = new BMenu("Menu", B_ITEMS_IN_COLUMN);
	AddItem(menu, "Restart game", kMsgRestart, be_app);
	AddItem(menu, "View Highscores", kMsgViewHighscores, this);
	AddItem(menu, "About", B_ABOUT_REQUESTED, this);
	AddItem(menu, "Quit", B_QUIT_REQUESTED, this);
	menuBar->AddItem(menu);
	mainView->AddChild(menuBar);

	mainView->AddChild(new BStringView(BRect(5, 5, 91, 44), "WhereStringView", kQuestion,
	                                   kFollowTopLeft, B_WILL_DRAW));
	// A screen reader says the question as the window comes to the front.
	SetAccessibleDescription(kQuestion);
	for (int32 k = 0; k < kLocationCount; k++) {
		// Rows are 29 apart and 24 high: the first spans 49 to 73, the sixth 194 to 218, just
		// above the cancel button at 227. A seventh would start at 223 and overlap it.
		const float top = 49 + kRowHeight * k;
		mainView->AddChild(new BButton(BRect(5, top, 91, top + 24), locations[k].buttonName,
		                               locations[k].name, new BMessage(locations[k].code),
		                               kFollowTopLeft, kButtonFlags));
	}
	mainView->AddChild(new BButton(BRect(15, 227, 81, 251), "cancelbutton", kCancelLabel,
	                               new BMessage(kMsgCancelTravel), kFollowTopLeft, kButtonFlags));

	locationWindow = new LocationWindow(this, this->game, savedGame);
	// Later uses of the locationWindow pointer first lock through this messenger, which fails once
	// the main window is gone.
	locationMessenger = BMessenger(locationWindow);
}

// The main window is not ours to close.
LocationSelectionWindow::~LocationSelectionWindow() = default;

void LocationSelectionWindow::MessageReceived(BMessage* message)
{
	const uint32 what = message->what;
	switch (what) {
	case kMsgCancelTravel:
		cancel();
		break;
	case kMsgJetBack:
		jetBack();
		break;
	case kMsgViewHighscores:
		// Shows itself and goes by itself; every choice opens one more.
		new SkelvaneHigh();
		break;
	case B_ABOUT_REQUESTED:
		be_app->PostMessage(B_ABOUT_REQUESTED);
		break;
	default:
		// A location's index is its code's distance from kMsgFirstLocation, so the codes in the
		// table must run consecutively in table order; otherwise a button would travel to another
		// row's location.
		if (what >= kMsgFirstLocation && what < kMsgFirstLocation + kLocationCount)
			move(int32(what - kMsgFirstLocation));
		else
			BWindow::MessageReceived(message);
		break;
	}
}

// Closing this window ends the whole program: the application is asked to quit as well, whether
// the request came from the menu or the close box.
bool LocationSelectionWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

// The whole move, events included, runs here with the main window locked.
void LocationSelectionWindow::move(int32 location)
{
	// Hide and Show calls nest in a BWindow, so a second Hide would need a second Show. The
	// IsHidden checks, here and in cancel() and jetBack(), keep them paired.
	if (!IsHidden())
		Hide();
	if (!locationMessenger.LockTarget())
		return;
	const char* name = locations[location].name;
	// Choosing the place the player is already in makes no move; it only brings the main window
	// back.
	if (locationWindow->isSameLocation(name)) {
		if (locationWindow->IsHidden())
			locationWindow->Show();
	} else {
		locationWindow->doTravel(name);
	}
	locationWindow->Unlock();
}

// Cancelling the first choice of a game ends the program.
void LocationSelectionWindow::cancel()
{
	if (!locationMessenger.LockTarget())
		return;
	// An empty title marks a game that has no location yet, so there is no place to return to.
	const std::string title = locationWindow->Title();
	if (title.empty()) {
		be_app->PostMessage(B_QUIT_REQUESTED);
	} else {
		if (!IsHidden())
			Hide();
		if (locationWindow->IsHidden())
			locationWindow->Show();
	}
	locationWindow->Unlock();
}

// The main window's "Jet": it goes, this window comes.
void LocationSelectionWindow::jetBack()
{
	// The lock comes before either window changes: if the main window is gone, this one stays as
	// it was. Once taken, it must be released by the Unlock at the end.
	if (!locationMessenger.LockTarget())
		return;
	if (!locationWindow->IsHidden())
		locationWindow->Hide();
	if (IsHidden())
		Show();
	locationWindow->Unlock();
}
