// One game run through its real windows for the length of a test, with chance and the clock
// decided by the test.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppRunner.h"
#include "GameTables.h"
#include "Messenger.h"
#include "Robot.h"

class BHandler;
class BView;
class BWindow;
class LocationWindow;
class Player;
class SkelvaneApplication;

namespace gametest {

// What the main window shows, read from its widgets.
struct MainLabels {
	std::array<std::string, kDrugCount> quantities;
	std::array<std::string, kDrugCount> names;
	std::array<std::string, kDrugCount> prices;
	std::array<std::string, kSideCount> captions;
	std::array<std::string, kSideCount> values;
	std::string gun;
	std::string time;
};

// A price of 0 in ScriptPrices stands for any price; the drug then goes off the market.
using Prices = std::array<int, kDrugCount>;

// The base of each drug's price range.
int PriceBase(int drug);

// Queues the draws of the next price draw: the eight prices (each inside its range) and the
// drugs taken off the market, as many as the draw takes.
void ScriptPrices(const Prices& prices, const std::vector<int>& offMarket);

// Waits for the game's one-button notice, checks its words and looks, and presses "Ok".
void ExpectNotice(robot::Robot& robot, const std::string& title, const std::string& text);
// The draws of one arrival's events in the order they are tried. A draw of 1 fires nothing
// (no chance is one in 1), 0 fires everything.
struct EventDraws {
	int police = 1;
	int coat = 1;
	// No draw is taken for the gun while the player has one: leave it empty then.
	std::optional<int> gun = 1;
	std::array<int, 17> market{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// Queues them, after whatever is queued already.
void ScriptEvents(const EventDraws& draws);

// Queues the draws of a price draw left to the generator.
void ScriptGeneratorPrices(int count);

// Every view of the window, parents before their children, in the order they were added.
void ForEachView(BWindow& window, const std::function<void(BView&)>& visit);

// The application, run by the robot's runner. Each session keeps its game in a state folder of
// its own, made for it and removed after it, and starts with the travel window up.
class GameSession {
public:
	GameSession();
	// The game kept in this folder (the test's), with chance fixed to the seed when given as
	// --seed does. The first window is not waited for: a saved game there is offered first.
	GameSession(const std::string& stateFolder, std::optional<unsigned> seed);
	~GameSession();

	SkelvaneApplication* App() const { return fApp; }
	// Where this session's game is kept.
	const std::string& StateFolder() const { return fStateFolder; }
	robot::Robot& Robot() { return fRobot; }
	robot::AppRunner& Runner() { return fRunner; }

	// A location button of the travel window; waits for the main window's new title. Unless
	// the test queued more than the prices, the day is quiet: the generator's prices (or the
	// queued ones), no chase, offer or news, and in the Bronx both visits are declined. On
	// the last day only the police draw and the final prices are queued.
	bool Travel(const std::string& location);
	// The main window's "Jet" button; waits for the travel window.
	bool Jet(const std::string& location);

	MainLabels Labels(const std::string& title);

	// Reads or changes the Player under the main window's lock; a change refreshes the
	// labels afterwards.
	bool ReadPlayer(const std::function<void(const Player&)>& read);
	bool ChangePlayer(const std::function<void(Player&)>& change);
	// The "Player" pointer of the application's reply to 10004.
	Player* AskPlayer();
	BMessenger MainWindow();
	BMessenger TravelWindow();
	// Runs use with the window locked, for what only the kit's own objects tell (view flags,
	// resizing modes) or change (the Player); false when the window is gone.
	bool WithWindowLocked(const BMessenger& window, const std::function<void(BWindow&)>& use);
	// Posts work to the main window's own thread, as the day's events will run there, and
	// does not wait for it: what it does may ask alerts that the test then answers.
	bool OnMainWindow(const std::function<void(LocationWindow&, Player&)>& work);

private:
	bool ScriptQuietDay(const std::string& location);

	std::string fStateFolder;
	// The folder made for the session, removed after it; empty for one the test gave.
	std::string fOwnedStateFolder;
	SkelvaneApplication* fApp;
	robot::AppRunner fRunner;
	robot::Robot fRobot;
	// Each lives in the main window of its time until the session ends.
	std::vector<std::unique_ptr<BHandler>> fHooks;
};

} // namespace gametest
