// The game run for a test: start, travel, labels and the player behind them.
#include "GameSession.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "Chance.h"
#include "GameMessages.h"
#include "Handler.h"
#include "LocationWindow.h"
#include "Looper.h"
#include "Message.h"
#include "Player.h"
#include "SkelvaneApplication.h"
#include "View.h"
#include "Window.h"
#include "WindowLock.h"

namespace gametest {

namespace {

// The tests' own: the work a test hands to the main window's thread.
constexpr uint32 kMsgRunHook = FourCC('t', 'H', 'O', 'K');

// Any second will do, as long as it is the same for every draw of a test.
constexpr std::time_t kFixedNow = 1000000000;

// A move draws eight prices and three drugs to take off the market.
constexpr int kOffTheMarket = 3;
// 8 + 3 = 11 draws; ScriptQuietDay compares the queue's length with this to recognise a move whose
// prices are already scripted.
constexpr int kMoveDraws = kDrugCount + kOffTheMarket;

// Indexed by drug; a price is its base plus a draw, which is why ScriptPrices subtracts the base.
constexpr int kBases[kDrugCount] = {1000, 15000, 10, 1000, 5000, 300, 600, 70};

// The main window's views in creation order: background, three columns, captions, values,
// gun, time and the three buttons.
constexpr size_t kMainViewCount = 1 + 3 * kDrugCount + 2 * kSideCount + 2 + 3;

// A handler of the main window's looper: its message runs on that window's thread, with that
// window locked, as the window's own messages do.
class MainWindowHook : public BHandler {
public:
	MainWindowHook(std::function<void(LocationWindow&, Player&)> work, Player* player)
	    : BHandler("test hook"), fWork(std::move(work)), fPlayer(player)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgRunHook) {
			BHandler::MessageReceived(message);
			return;
		}
		// The cast is unchecked, so this handler may be added to the main window only;
		// OnMainWindow takes care of that.
		fWork(*static_cast<LocationWindow*>(Looper()), *fPlayer);
	}

private:
	std::function<void(LocationWindow&, Player&)> fWork;
	Player* fPlayer;
};

// A seed, as --seed gives one, is fixed before the application is made.
SkelvaneApplication* StartApp(const std::string& stateFolder, std::optional<unsigned> seed = {})
{
	// The reset comes first, so that nothing fixed or queued by an earlier session carries over
	// into this one.
	Chance::Reset();
	Chance::FixClock(kFixedNow);
	if (seed)
		Chance::FixSeed(*seed);
	return new SkelvaneApplication(stateFolder);
}

// Every session keeps its game apart from the user's and from every other session's.
std::string FreshStateFolder()
{
	// mkdtemp writes the real name over the Xs in this string, so the returned value is the folder
	// that was made.
	std::string folder =
	    (std::filesystem::temp_directory_path() / "skelvane-state-XXXXXX").string();
	EXPECT_NE(mkdtemp(folder.data()), nullptr);
	return folder;
}

} // namespace

int PriceBase(int drug)
{
	return kBases[drug];
}

// Turns prices into draws: 1200 for drug 0, whose base is 1000, queues 200. A price of 0 still
// queues a draw of 0, because leaving it out would shift each later draw by one place. The drugs
// to take off the market follow the prices.
void ScriptPrices(const Prices& prices, const std::vector<int>& offMarket)
{
	std::vector<int> draws;
	for (int i = 0; i < kDrugCount; i++)
		draws.push_back(prices[i] == 0 ? 0 : prices[i] - kBases[i]);
	for (int drug : offMarket)
		draws.push_back(drug);
	Chance::ScriptDraws(draws);
}

void ExpectNotice(robot::Robot& robot, const std::string& title, const std::string& text)
{
	robot::AlertInfo alert;
	// ASSERT_TRUE leaves only this function, so the calling test goes on after a missing alert,
	// with the failure recorded.
	ASSERT_TRUE(robot.Answer("Ok", &alert));
	EXPECT_EQ(alert.title, title);
	EXPECT_EQ(alert.text, text);
	EXPECT_EQ(alert.labels, std::vector<std::string>{"Ok"});
	EXPECT_EQ(alert.widthMode, B_WIDTH_AS_USUAL);
	EXPECT_EQ(alert.type, B_INFO_ALERT);
}

// The gun draw is left out altogether when it is unset, since a filler in its place would be taken
// as the first market draw.
void ScriptEvents(const EventDraws& draws)
{
	std::vector<int> queued{draws.police, draws.coat};
	if (draws.gun)
		queued.push_back(*draws.gun);
	queued.insert(queued.end(), draws.market.begin(), draws.market.end());
	Chance::ScriptDraws(queued);
}

// Queues places that leave the choice to the generator: eight prices plus count more, so 3 gives
// the 11 draws of a whole move and 0 the prices alone.
void ScriptGeneratorPrices(int count)
{
	Chance::ScriptDraws(std::vector<int>(size_t(kDrugCount + count), Chance::kFromGenerator));
}

GameSession::GameSession()
    : fStateFolder(FreshStateFolder()), fOwnedStateFolder(fStateFolder),
      fApp(StartApp(fStateFolder)), fRunner(fApp)
{
	EXPECT_TRUE(fRunner.WaitStarted());
	EXPECT_TRUE(fRobot.WaitForWindow("Jet"));
}

// The folder stays the caller's: fOwnedStateFolder is left empty, so the destructor does not
// remove it and another session can start on it. No particular window is waited for here.
GameSession::GameSession(const std::string& stateFolder, std::optional<unsigned> seed)
    : fStateFolder(stateFolder), fApp(StartApp(stateFolder, seed)), fRunner(fApp)
{
	EXPECT_TRUE(fRunner.WaitStarted());
}

GameSession::~GameSession()
{
	// The application stops before the draws are reset and the folder removed, so that neither
	// changes under a running game.
	EXPECT_TRUE(fRunner.Stop());
	Chance::Reset();
	if (!fOwnedStateFolder.empty()) {
		std::error_code ignored;
		std::filesystem::remove_all(fOwnedStateFolder, ignored);
	}
}

bool GameSession::Travel(const std::string& location)
{
	// The draws must be queued before the press, because the move uses them up as soon as the
	// button is handled.
	const bool quiet = ScriptQuietDay(location);
	if (!fRobot.Press("Jet", location) || !fRobot.WaitForWindow(location))
		return false;
	// Only a quiet day in the Bronx has its two offers declined here, the loan shark's first and
	// then the bank's; in other cases whatever alerts come up are left to the test.
	if (!quiet || location != "Bronx")
		return true;
	robot::AlertInfo shark, bank;
	const bool declined = fRobot.Answer("No", &shark) && fRobot.Answer("No", &bank);
	EXPECT_EQ(shark.title, "Loan Shark");
	EXPECT_EQ(bank.title, "Bank");
	return declined && fRobot.WaitIdle();
}

// A choice of the current location is no move and draws nothing.
bool GameSession::ScriptQuietDay(const std::string& location)
{
	std::string title;
	int32 guns = 0, timeLeft = 0;
	WithWindowLocked(MainWindow(), [&](BWindow& window) { title = window.Title(); });
	ReadPlayer([&](const Player& p) {
		guns = p.getGuns();
		timeLeft = p.getTimeLeft();
	});
	const int pending = Chance::PendingDraws();
	// The main window's title is the current location. A queue of neither 0 nor 11 draws means the
	// test has scripted more than the prices, so it is left as it is.
	if (title == location || (pending != 0 && pending != kMoveDraws))
		return false;
	if (pending == 0)
		ScriptGeneratorPrices(kOffTheMarket);
	// With at most one day left the queue goes on differently: a draw of 1, then eight from the
	// generator. The false answer keeps Travel from waiting for the Bronx offers.
	if (timeLeft <= 1) {
		Chance::ScriptDraws({1});
		ScriptGeneratorPrices(0);
		return false;
	}
	EventDraws quiet;
	// A player who carries a gun gets no gun draw, so its place must not be queued.
	if (guns != 0)
		quiet.gun.reset();
	ScriptEvents(quiet);
	return true;
}

bool GameSession::Jet(const std::string& location)
{
	return fRobot.Press(location, "Jet") && fRobot.WaitForWindow("Jet");
}

MainLabels GameSession::Labels(const std::string& title)
{
	MainLabels labels;
	const std::vector<robot::ViewInfo> views = fRobot.Views(title);
	EXPECT_EQ(views.size(), kMainViewCount) << "views of \"" << title << "\"";
	// Stops here because the fixed positions below would read the wrong views, or past the end, if
	// the count differed.
	if (views.size() != kMainViewCount)
		return labels;
	// Starts at 1 to skip the background. With eight drugs the quantities are views 1 to 8, the
	// names 9 to 16 and the prices 17 to 24; the buttons at the end are not read.
	size_t at = 1;
	for (auto* column : {&labels.quantities, &labels.names, &labels.prices})
		for (std::string& text : *column)
			text = views[at++].text;
	for (std::string& text : labels.captions)
		text = views[at++].text;
	for (std::string& text : labels.values)
		text = views[at++].text;
	labels.gun = views[at++].text;
	labels.time = views[at++].text;
	return labels;
}

BMessenger GameSession::MainWindow()
{
	return fApp->LocationWindowMessenger();
}

BMessenger GameSession::TravelWindow()
{
	return fApp->SelectionWindowMessenger();
}

// Runs the work on the test's own thread while holding the window's lock. The work must not wait
// for that window to handle a message, which it cannot do meanwhile, nor unlock or delete it, as
// the unlocking below still needs it.
bool GameSession::WithWindowLocked(const BMessenger& window,
                                   const std::function<void(BWindow&)>& use)
{
	if (const testing::AssertionResult locked = robot::LockWindow(window); !locked) {
		ADD_FAILURE() << locked.message();
		return false;
	}
	BLooper* looper = nullptr;
	window.Target(&looper);
	auto* found = dynamic_cast<BWindow*>(looper);
	if (found != nullptr)
		use(*found);
	// Reached also when the looper is no BWindow: the work is then skipped and the answer is
	// false, but the lock was taken and has to be given back.
	looper->Unlock();
	return found != nullptr;
}

namespace {

void VisitTree(BView& view, const std::function<void(BView&)>& visit)
{
	visit(view);
	for (int32 i = 0; i < view.CountChildren(); i++)
		VisitTree(*view.ChildAt(i), visit);
}

} // namespace

// Visits each view before its children. It takes no lock itself, so call it from work given to
// WithWindowLocked.
void ForEachView(BWindow& window, const std::function<void(BView&)>& visit)
{
	for (int32 i = 0; i < window.CountChildren(); i++)
		VisitTree(*window.ChildAt(i), visit);
}

// The reply carries the address of the application's own player, not a copy, so use it only under
// the main window's lock, as ReadPlayer and ChangePlayer do. Null means no valid answer came.
Player* GameSession::AskPlayer()
{
	BMessage request(kMsgGetPlayer);
	BMessage reply;
	const status_t status =
	    BMessenger(fApp).SendMessage(&request, &reply, B_INFINITE_TIMEOUT, robot::kLockTimeout);
	if (status == B_TIMED_OUT)
		ADD_FAILURE() << "the application did not answer the request for the player in time";
	if (status != B_OK)
		return nullptr;
	void* pointer = nullptr;
	if (reply.what != 0 || reply.FindPointer(kPlayerField, &pointer) != B_OK)
		return nullptr;
	return static_cast<Player*>(pointer);
}

// True means the work was posted, not that it has run: it may start after this returns, so
// whatever it captures by reference must live until then.
bool GameSession::OnMainWindow(const std::function<void(LocationWindow&, Player&)>& work)
{
	Player* player = AskPlayer();
	if (player == nullptr)
		return false;
	auto hook = std::make_unique<MainWindowHook>(work, player);
	BMessenger target;
	// The handler is added under the window's lock, and its messenger is made afterwards, when the
	// handler has a looper to be reached through.
	if (!WithWindowLocked(MainWindow(), [&](BWindow& window) {
		    window.AddHandler(hook.get());
		    target = BMessenger(hook.get());
	    }))
		return false;
	// The session keeps the hook, since the window's looper still refers to it after this call.
	fHooks.push_back(std::move(hook));
	return target.SendMessage(kMsgRunHook) == B_OK;
}

bool GameSession::ReadPlayer(const std::function<void(const Player&)>& read)
{
	Player* player = AskPlayer();
	return player != nullptr && WithWindowLocked(MainWindow(), [&](BWindow&) { read(*player); });
}

bool GameSession::ChangePlayer(const std::function<void(Player&)>& change)
{
	Player* player = AskPlayer();
	if (player == nullptr || !WithWindowLocked(MainWindow(), [&](BWindow&) { change(*player); }))
		return false;
	// Sent once the lock is free again, so that the window can handle it; waiting for idle means
	// its handling is over when this returns true.
	BMessage refresh(kMsgMoneyChanged);
	return MainWindow().SendMessage(&refresh, static_cast<BHandler*>(nullptr)) == B_OK
	       && fRobot.WaitIdle();
}

} // namespace gametest
