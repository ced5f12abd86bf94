// The main game window: its views, its labels, its message dispatch and its life.
#include "LocationWindow.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Alert.h"
#include "Application.h"
#include "Button.h"
#include "GameLook.h"
#include "GameMessages.h"
#include "LocationSelectionWindow.h"
#include "Message.h"
#include "Notice.h"
#include "StringView.h"
#include "View.h"

namespace {

const BRect kFrame(200, 100, 456, 383);
constexpr uint32 kFlags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE;

constexpr float kRowHeight = 29;
constexpr float kCaptionSpacing = 58;

constexpr const char* kInfoTitle = "Info";
constexpr const char* kSellInfoText =
    "Press the entries in the quantity column (1st column) to sell drugs.";
constexpr const char* kBuyInfoText =
    "Tap the entries in the prices column (3rd column) to buy drugs.";
constexpr const char* kGunText = "Gun";
constexpr const char* kNoPriceText = "None";

BButton* AddButton(BView* parent, BRect frame, const char* name, const char* label, uint32 code)
{
	auto* button =
	    new BButton(frame, name, label, new BMessage(code), kFollowTopLeft, kButtonFlags);
	parent->AddChild(button);
	return button;
}

// One of the three drug columns, a button a drug from the top; drug i sends base + i.
void AddColumn(BView* parent, float left, float right, const char* const* labels, uint32 base,
               BButton** buttons)
{
	for (int32 i = 0; i < kDrugCount; i++) {
		const float top = kRowHeight * i + 5;
		const char* label = labels == nullptr ? "" : labels[i];
		buttons[i] = AddButton(parent, BRect(left, top, right, top + 19), "", label, base + i);
	}
}

BStringView* AddString(BView* parent, BRect frame, const char* text)
{
	auto* view = new BStringView(frame, "", text, kFollowTopLeft, B_WILL_DRAW);
	parent->AddChild(view);
	return view;
}

} // namespace

LocationWindow::LocationWindow(LocationSelectionWindow* selectionWindow, GameState* game,
                               SavedGameFile* savedGame)
    : BWindow(kFrame, game->location.c_str(), B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE),
      selectionWindow(selectionWindow), state(*game), player(&game->player), prices(game->prices),
      pendingAction(game->pendingAction), quitAppOnClose(true), savedGame(savedGame),
      selectionMessenger(selectionWindow)
{
	auto* mainView = new BView(Bounds(), "MainView", 0, 0);
	mainView->SetViewColor(kGrey, kGrey, kGrey, 255);
	AddChild(mainView);
	std::fill(std::begin(toldHoldings), std::end(toldHoldings), -1);

	AddColumn(mainView, 5, 51, nullptr, kMsgSellBase, quantityButtons);
	AddColumn(mainView, 56, 122, dope_names, kMsgInfoBase, nameButtons);
	AddColumn(mainView, 127, 193, nullptr, kMsgBuyBase, priceButtons);
	BStringView* captions[kSideCount];
	for (int32 j = 0; j < kSideCount; j++) {
		const float top = kCaptionSpacing * j + 11;
		captions[j] = AddString(mainView, BRect(198, top, 238, top + 14), sides[j]);
	}
	for (int32 j = 0; j < kSideCount; j++) {
		const float top = kCaptionSpacing * j + 34;
		statusViews[j] = AddString(mainView, BRect(198, top, 262, top + 14), "");
	}
	gunView = AddString(mainView, BRect(198, 246, 220, 260), "");
	timeView = AddString(mainView, BRect(5, 237, 133, 251), "");
	BButton* const commands[] = {
	    AddButton(mainView, BRect(5, 256, 51, 280), "SellButton", "Sell", kMsgSellInfo),
	    AddButton(mainView, BRect(56, 256, 122, 280), "JetButton", "Jet", kMsgJet),
	    AddButton(mainView, BRect(127, 256, 193, 280), "BuyButton", "Buy", kMsgBuyInfo)};
	describeForScreenReader(mainView, captions, commands);

	Run();
}

// Runs on this window's thread as it ends, whoever ended it. The Player is not ours.
LocationWindow::~LocationWindow()
{
	closeDialogs();
}

void LocationWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgAnswer:
		completeTrade(message);
		break;
	case kMsgCancelled:
		cancelTrade(message);
		break;
	case kMsgSetTitle:
		setTitleFrom(message);
		break;
	case kMsgSellInfo:
		ShowNotice(kInfoTitle, kSellInfoText);
		break;
	case kMsgJet:
		jet();
		break;
	case kMsgBuyInfo:
		ShowNotice(kInfoTitle, kBuyInfoText);
		break;
	case kMsgMoneyDone:
		moneyWindowClosed(message);
		break;
	case kMsgMoneyChanged:
		moneyChanged();
		break;
	default:
		if (!dispatchDrugButton(message->what))
			BWindow::MessageReceived(message);
		break;
	}
}

bool LocationWindow::QuitRequested()
{
	if (quitAppOnClose)
		be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

// The quantity, name and price columns: sell, describe, buy.
bool LocationWindow::dispatchDrugButton(uint32 what)
{
	const int32 drug = int32(what % kMsgColumnStride);
	if (drug >= kDrugCount)
		return false;
	switch (what - uint32(drug)) {
	case kMsgSellBase:
		if (mySellDrugs(drug))
			pendingAction = PendingAction::Sale(drug);
		return true;
	case kMsgInfoBase:
		showDrugDescription(drug);
		return true;
	case kMsgBuyBase:
		if (myBuyDrugs(drug))
			pendingAction = PendingAction::Purchase(drug);
		return true;
	default:
		return false;
	}
}

void LocationWindow::myChangeAllLabels()
{
	if (!Lock())
		return;
	char buffer[1024];
	for (int32 i = 0; i < kDrugCount; i++) {
		std::snprintf(buffer, sizeof(buffer), "%i", player->getDrugs(i));
		quantityButtons[i]->SetLabel(buffer);
	}
	// Each label is set once: a screen reader hears every one, "0" before "None" as well.
	for (int32 i = 0; i < kDrugCount; i++) {
		std::snprintf(buffer, sizeof(buffer), "%i", prices[i]);
		priceButtons[i]->SetLabel(prices[i] == 0 ? kNoPriceText : buffer);
	}
	std::snprintf(buffer, sizeof(buffer), "$%i", player->getCash());
	statusViews[0]->SetText(buffer);
	std::snprintf(buffer, sizeof(buffer), "$%i", player->getDebt());
	statusViews[1]->SetText(buffer);
	std::snprintf(buffer, sizeof(buffer), "$%i", player->getBank());
	statusViews[2]->SetText(buffer);
	std::snprintf(buffer, sizeof(buffer), "%i/%i", player->getTotal(), player->getCoat());
	statusViews[3]->SetText(buffer);
	// Once bought the gun stays shown: nothing takes it away.
	if (player->getGuns() == 1)
		gunView->SetText(kGunText);
	const char* suffix = player->getTimeLeft() == 1 ? "" : "s";
	std::snprintf(buffer, sizeof(buffer), "Time remaining: %i day%s.", player->getTimeLeft(),
	              suffix);
	timeView->SetText(buffer);
	describeStatusForScreenReader(buffer);
	Unlock();
}

void LocationWindow::showDrugDescription(int32 i)
{
	const DrugDescription& description = drug_descriptions[i];
	(new BAlert(dope_names[i], description.text, description.buttonLabel, nullptr, nullptr,
	            description.width, B_INFO_ALERT))
	    ->Go();
}

void LocationWindow::setTitleFrom(BMessage* message)
{
	const char* title = nullptr;
	if (message->FindString(kTitleField, &title) == B_OK)
		setLocation(title);
}

// The title is the current location.
void LocationWindow::setLocation(const char* name)
{
	state.location = name;
	SetTitle(name);
}

// The travel window does the swap, hiding this window and showing itself, with the locks in
// a move's order.
void LocationWindow::jet()
{
	selectionMessenger.SendMessage(kMsgJetBack);
}

void LocationWindow::keepDialog(const BMessenger& dialog)
{
	std::erase_if(openDialogs, [](const BMessenger& open) { return !open.IsValid(); });
	openDialogs.push_back(dialog);
}

// Synchronous: each waits until that window's thread is over, so when this window is gone
// none of its dialogs is left. Not through the dialog's lock: a bank window may hold it in a
// refusal alert, which its going answers.
void LocationWindow::closeDialogs()
{
	for (const BMessenger& dialog : openDialogs)
		BLooper::QuitLooper(dialog.LooperId());
	openDialogs.clear();
}
