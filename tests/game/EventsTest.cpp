// The day's events on arrival, through the real windows: the offers, the market's news, the
// Bronx and the draws they take, one arrival per case.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ArrivalCheck.h"
#include "GameSession.h"
#include "Player.h"
#include "SavedGameFile.h"

namespace {

using gametest::Arrival;
using gametest::ExpectedAlert;
using gametest::GameSession;

using PriceLabels = std::array<std::string, 8>;

// The prices of Arrival's default, with Speed off the market.
const PriceLabels kUnchanged = {"1500", "16000", "20", "1200", "6000", "500", "700", "None"};

// Positions in the price list, in the price labels and in the player's drugs alike. The rows
// further down also use 6 for Shrooms and 7 for Speed, which have no constant here.
constexpr int kAcid = 0, kCocaine = 1, kLudes = 2, kPcp = 3, kHeroin = 4, kWeed = 5;

// Follows a "Yes" to either offer when the cash falls short, so a case lists it right after the
// offer.
const ExpectedAlert kMoneyAlert = {"Money", "You do not have that much money.", "Ok"};

// The alert is the same whichever way it is answered; only the button to press differs between
// cases.
ExpectedAlert CoatOffer(const char* answer)
{
	return {"Buy a Bigger Coat", "Would you like to buy a trenchcoat with more pockets for $200?",
	        answer};
}

ExpectedAlert GunOffer(const char* answer)
{
	return {"Buy a Gun", "Would you like to buy a gun for $400?", answer};
}

ExpectedAlert News(const char* text)
{
	return {"News Flash", text, "Ok"};
}

// Makes the given news rows fire. A 0 is a multiple of whatever a row's oneIn is, so no odds need
// to be known here. Rows not listed keep the default draw of EventDraws, which brings no news, as
// QuietDay shows.
gametest::EventDraws Firing(std::initializer_list<int> rows)
{
	gametest::EventDraws draws;
	for (int row : rows)
		draws.market[size_t(row)] = 0;
	return draws;
}

// One arrival and what must be true once it is over. The last two fields have defaults, so a case
// that leaves the prices alone can end at its player check.
struct EventCase {
	const char* name;
	Arrival arrival;
	std::vector<ExpectedAlert> alerts;
	// May be null when a case is only about prices; the test then skips the player check.
	std::function<void(const Player&)> after;
	// The default fits only the default prices of Arrival: a case that scripts other prices or
	// fires a price row has to give its own labels.
	PriceLabels prices = kUnchanged;
	PendingAction pendingAfter = PendingAction::None();
};

// Lets a failing case print its name; GoogleTest would otherwise dump the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EventCase& c)
{
	return out << c.name;
}

// Place, prices and the drugs off the market stay at Arrival's defaults. A null function is fine
// for a player who needs no change.
Arrival With(std::function<void(Player&)> before, gametest::EventDraws draws)
{
	Arrival arrival;
	arrival.before = std::move(before);
	arrival.draws = draws;
	return arrival;
}

// The cases below use 0, 10 and 20, each of which brings the offer, so the draw counts by its
// remainder and not only when it is 0.
gametest::EventDraws CoatDraw(int draw)
{
	gametest::EventDraws draws;
	draws.coat = draw;
	return draws;
}

// Used below with 0 and 30, both of which bring the offer.
gametest::EventDraws GunDraw(int draw)
{
	gametest::EventDraws draws;
	draws.gun = draw;
	return draws;
}

// These are built at start-up from the alerts and labels defined above, so those must stay above
// this table in the same file.
const EventCase kCases[] = {
    {"QuietDay",
     Arrival{},
     {},
     [](const Player& p) {
	     // The untouched starting player, against whom the other cases do their sums: $2000, room
	     // for 100, no gun and nothing carried.
	     EXPECT_EQ(p.getCash(), 2000);
	     EXPECT_EQ(p.getCoat(), 100);
	     EXPECT_EQ(p.getGuns(), 0);
	     EXPECT_EQ(p.getTotal(), 0);
     }},
    // The police draw is taken, but nobody chases a player who carries nothing.
    {"NoChaseWhileCarryingNothing",
     [] {
	     gametest::EventDraws draws;
	     draws.police = 0;
	     return With(nullptr, draws);
     }(),
     {},
     [](const Player& p) { EXPECT_EQ(p.getCopCount(), 3); }},
    {"CoatDeclined",
     With(nullptr, CoatDraw(0)),
     {CoatOffer("No")},
     [](const Player& p) {
	     EXPECT_EQ(p.getCash(), 2000);
	     EXPECT_EQ(p.getCoat(), 100);
     }},
    {"CoatWithExactly200",
     With([](Player& p) { p.setCash(200); }, CoatDraw(10)),
     {CoatOffer("Yes")},
     [](const Player& p) {
	     // The exact price is enough: 200 - 200 leaves 0, and the coat grows from 100 to 140.
	     EXPECT_EQ(p.getCash(), 0);
	     EXPECT_EQ(p.getCoat(), 140);
     }},
    {"CoatWith199",
     With([](Player& p) { p.setCash(199); }, CoatDraw(20)),
     {CoatOffer("Yes"), kMoneyAlert},
     [](const Player& p) {
	     // One dollar short: accepting brings the money alert, and neither the cash nor the coat
	     // changes.
	     EXPECT_EQ(p.getCash(), 199);
	     EXPECT_EQ(p.getCoat(), 100);
     }},
    {"CoatOnTopOfABiggerOne",
     With([](Player& p) { p.setCoat(140); }, CoatDraw(0)),
     {CoatOffer("Yes")},
     [](const Player& p) {
	     // The purchase adds 40 to the coat already worn, 140 + 40 = 180, rather than setting a
	     // fixed size.
	     EXPECT_EQ(p.getCash(), 1800);
	     EXPECT_EQ(p.getCoat(), 180);
     }},
    {"GunWithExactly400",
     With([](Player& p) { p.setCash(400); }, GunDraw(0)),
     {GunOffer("Yes")},
     [](const Player& p) {
	     EXPECT_EQ(p.getCash(), 0);
	     EXPECT_EQ(p.getGuns(), 1);
     }},
    {"GunWith399",
     With([](Player& p) { p.setCash(399); }, GunDraw(30)),
     {GunOffer("Yes"), kMoneyAlert},
     [](const Player& p) {
	     // As with the coat, one dollar short leaves the player as he was.
	     EXPECT_EQ(p.getCash(), 399);
	     EXPECT_EQ(p.getGuns(), 0);
     }},
    {"GunDeclined",
     With(nullptr, GunDraw(0)),
     {GunOffer("No")},
     [](const Player& p) { EXPECT_EQ(p.getGuns(), 0); }},
    // With a gun no number is drawn for the offer: the next draw, a 0, goes to the first news
    // row.
    {"NoGunDrawWhileArmed",
     [] {
	     gametest::EventDraws draws = Firing({0});
	     // The draw has to be absent, not merely one that misses: a number queued here would be
	     // taken by the first news row and shift all the later ones.
	     draws.gun.reset();
	     return With([](Player& p) { p.setGuns(1); }, draws);
     }(),
     {News("The cops just did a big Weed bust!  Prices are sky-high!")},
     [](const Player& p) { EXPECT_EQ(p.getGuns(), 1); },
     {"1500", "16000", "20", "1200", "6000", "2000", "700", "None"}},
    {"BothOffersThenNews",
     [] {
	     gametest::EventDraws draws = Firing({12});
	     draws.coat = 0;
	     draws.gun = 0;
	     return With(nullptr, draws);
     }(),
     {CoatOffer("Yes"), GunOffer("Yes"),
      News("A Columbian freighter dusted the Coast Guard!  Weed prices have bottomed out!")},
     [](const Player& p) {
	     // Both purchases come out of the same cash: 2000 - 200 - 400 = 1400.
	     EXPECT_EQ(p.getCash(), 1400);
	     EXPECT_EQ(p.getCoat(), 140);
	     EXPECT_EQ(p.getGuns(), 1);
     },
     {"1500", "16000", "20", "1200", "6000", "125", "700", "None"}},
    // Rows 2 and 6 both concern Heroin: 4 times, then 8 times.
    {"HeroinTimes32",
     With(nullptr, Firing({2, 6})),
     {News("The cops just did a big Heroin bust!  Prices are sky-high!"),
      News("Addicts are buying Heroin at outrageous prices!")},
     nullptr,
     {"1500", "16000", "20", "1200", "192000", "500", "700", "None"}},
    // A drug withheld today is never news, whatever the draw: rows 0 and 12 (Weed), 14
    // (Cocaine, found on a dead dude).
    {"WithheldDrugsNeverFire",
     [] {
	     Arrival arrival = With(nullptr, Firing({0, 12, 14}));
	     // The zero prices of Cocaine and Weed must agree with the drugs named in offMarket on the
	     // next line. Speed has a price here, so its label reads 100 and not None.
	     arrival.prices = {1500, 0, 20, 1200, 6000, 0, 700, 100};
	     // There are three entries but only two drugs: naming Weed twice withholds it once.
	     arrival.offMarket = {kWeed, kCocaine, kWeed};
	     return arrival;
     }(),
     {},
     [](const Player& p) { EXPECT_EQ(p.getDrugs(kCocaine), 0); },
     {"1500", "None", "20", "1200", "6000", "None", "700", "100"}},
    {"FoundAcidWithRoomToSpare",
     With(nullptr, Firing({15})),
     {News("You found some Acid on a dead dude in the subway!")},
     [](const Player& p) {
	     // The whole find of 6 fits into an empty coat of 100.
	     EXPECT_EQ(p.getDrugs(kAcid), 6);
	     EXPECT_EQ(p.getTotal(), 6);
     }},
    {"FoundAcidWith95Of100",
     With([](Player& p) { p.addDrug(kLudes, 95); }, Firing({15})),
     {News("You found some Acid on a dead dude in the subway!")},
     [](const Player& p) {
	     // Only 5 places are left beside the 95 Ludes, so one of the 6 Acid is lost and the coat
	     // is exactly full.
	     EXPECT_EQ(p.getDrugs(kAcid), 5);
	     EXPECT_EQ(p.getTotal(), 100);
     }},
    {"FoundAcidWithAFullCoat",
     With([](Player& p) { p.addDrug(kLudes, 100); }, Firing({15})),
     {News("You found some Acid on a dead dude in the subway!")},
     [](const Player& p) {
	     // The news is still announced with no room left, but nothing is added.
	     EXPECT_EQ(p.getDrugs(kAcid), 0);
	     EXPECT_EQ(p.getTotal(), 100);
     }},
    // Three finds in one day share the room that is left: 3 Cocaine, 5 of the 6 Acid, no PCP.
    {"FindsShareTheRoom",
     With([](Player& p) { p.addDrug(kLudes, 92); }, Firing({14, 15, 16})),
     {News("You found some Cocaine on a dead dude in the subway!"),
      News("You found some Acid on a dead dude in the subway!"),
      News("You found some PCP on a dead dude in the subway!")},
     [](const Player& p) {
	     // The finds are handled in row order, each seeing what the one before left: 92 + 3 = 95,
	     // then 5 more make 100, and the 4 PCP find no room.
	     EXPECT_EQ(p.getDrugs(kCocaine), 3);
	     EXPECT_EQ(p.getDrugs(kAcid), 5);
	     EXPECT_EQ(p.getDrugs(kPcp), 0);
	     EXPECT_EQ(p.getTotal(), 100);
     }},
    // Cheap Acid: 1500 / 8, truncated.
    {"DividedPricesTruncate",
     With(nullptr, Firing({11, 13})),
     {News("The market has been flooded with cheap home-made Acid!"),
      News("A gang raided a local pharmacy and are selling cheap Ludes!")},
     nullptr,
     {"187", "16000", "2", "1200", "6000", "500", "700", "None"}},
    // A multiple of oneIn fires as 0 does; one more does not.
    {"DrawsAreTakenModuloOneIn",
     [] {
	     gametest::EventDraws draws;
	     draws.market[0] = 26;  // 13 * 2: Weed fires
	     draws.market[4] = 36;  // 35 + 1: Cocaine does not
	     draws.market[9] = 170; // 17 * 10: Shrooms fires
	     return With(nullptr, draws);
     }(),
     {News("The cops just did a big Weed bust!  Prices are sky-high!"),
      News("Addicts are buying Shrooms at outrageous prices!")},
     nullptr,
     {"1500", "16000", "20", "1200", "6000", "2000", "5600", "None"}},
};

// Each row of the market's news alone, as the game was designed with it.
struct RowCase {
	// Index into both the market draws and kOneIn.
	int row;
	int drug;
	// Each row has one effect: exactly one of multiplier, divisor and found is set, and a 0 means
	// that effect does not apply.
	int multiplier;
	int divisor;
	int found;
	const char* text;
};

std::ostream& operator<<(std::ostream& out, const RowCase& c)
{
	return out << "row " << c.row;
}

const RowCase kRows[] = {
    {0, 5, 4, 0, 0, "The cops just did a big Weed bust!  Prices are sky-high!"},
    {1, 3, 4, 0, 0, "The cops just did a big PCP bust!  Prices are sky-high!"},
    {2, 4, 4, 0, 0, "The cops just did a big Heroin bust!  Prices are sky-high!"},
    {3, 2, 4, 0, 0, "The cops just did a big Ludes bust!  Prices are sky-high!"},
    {4, 1, 4, 0, 0, "The cops just did a big Cocaine bust!  Prices are sky-high!"},
    {5, 7, 4, 0, 0, "The cops just did a big Speed bust!  Prices are sky-high!"},
    {6, 4, 8, 0, 0, "Addicts are buying Heroin at outrageous prices!"},
    {7, 7, 8, 0, 0, "Addicts are buying Speed at outrageous prices!"},
    {8, 3, 8, 0, 0, "Addicts are buying PCP at outrageous prices!"},
    {9, 6, 8, 0, 0, "Addicts are buying Shrooms at outrageous prices!"},
    {10, 1, 8, 0, 0, "Addicts are buying Cocaine at outrageous prices!"},
    {11, 0, 0, 8, 0, "The market has been flooded with cheap home-made Acid!"},
    {12, 5, 0, 4, 0,
     "A Columbian freighter dusted the Coast Guard!  Weed prices have bottomed out!"},
    {13, 2, 0, 8, 0, "A gang raided a local pharmacy and are selling cheap Ludes!"},
    {14, 1, 0, 0, 3, "You found some Cocaine on a dead dude in the subway!"},
    {15, 0, 0, 0, 6, "You found some Acid on a dead dude in the subway!"},
    {16, 3, 0, 0, 4, "You found some PCP on a dead dude in the subway!"},
};

// oneIn of each row: the row fires on a multiple of it and not on one less.
constexpr int kOneIn[17] = {13, 20, 25, 13, 35, 15, 25, 20, 20, 17, 35, 17, 10, 11, 55, 45, 35};

class MarketRowTest : public testing::TestWithParam<RowCase> {};

// Fires one row and holds the other sixteen just short of firing. The single expected alert shows
// that the others stayed silent; the labels and the player then show that nothing but this row's
// drug was touched.
TEST_P(MarketRowTest, FiresAloneWithItsTextPriceAndFind)
{
	const RowCase& c = GetParam();
	GameSession game;
	Arrival arrival;
	// Speed is the drug left off, unless the row is about Speed.
	const int off = c.drug == 7 ? 6 : 7;
	arrival.prices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
	// A withheld drug has the price 0, and must be the same one that offMarket names.
	arrival.prices[size_t(off)] = 0;
	arrival.offMarket = {off, off, off};
	// The row under test gets a multiple of its oneIn other than 0, the rest one less than theirs.
	// For row 0 that is 39 when it should fire and 12 when it should not.
	for (int row = 0; row < 17; row++)
		arrival.draws.market[size_t(row)] = row == c.row ? kOneIn[row] * 3 : kOneIn[row] - 1;
	ASSERT_NO_FATAL_FAILURE(gametest::PlayArrival(game, arrival, {News(c.text)}));
	ASSERT_TRUE(game.Robot().WaitIdle());

	PriceLabels expected;
	for (int i = 0; i < 8; i++) {
		// Works out the label from the row itself: Heroin in row 6 gives 6000 * 8 = 48000, Acid in
		// row 11 gives 1500 / 8 = 187 in whole dollars.
		int price = arrival.prices[size_t(i)];
		if (i == c.drug && c.multiplier > 0)
			price *= c.multiplier;
		// The test for a positive divisor also keeps rows without one from dividing by zero.
		if (i == c.drug && c.divisor > 0)
			price /= c.divisor;
		expected[size_t(i)] = price == 0 ? "None" : std::to_string(price);
	}
	EXPECT_EQ(game.Labels("Ghetto").prices, expected);
	EXPECT_TRUE(game.ReadPlayer([&](const Player& p) {
		EXPECT_EQ(p.getDrugs(c.drug), c.found);
		// The total equals the one find, so no other drug was handed out; for the price rows both
		// are 0.
		EXPECT_EQ(p.getTotal(), c.found);
	}));
}

INSTANTIATE_TEST_SUITE_P(Rows, MarketRowTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<RowCase>& info) {
	                         return "Row" + std::to_string(info.param.row);
                         });

class EventsTest : public testing::TestWithParam<EventCase> {};

// Plays the case in a game of its own, so no case sees the player or the prices another left
// behind.
TEST_P(EventsTest, Arrival)
{
	const EventCase& c = GetParam();
	GameSession game;
	ASSERT_NO_FATAL_FAILURE(gametest::PlayArrival(game, c.arrival, c.alerts));
	ASSERT_TRUE(game.Robot().WaitIdle());
	// Calling an empty std::function would throw, and the cases about prices alone have none.
	if (c.after) {
		EXPECT_TRUE(game.ReadPlayer(c.after));
	}
	EXPECT_EQ(game.Labels(c.arrival.place).prices, c.prices);
	EXPECT_EQ(gametest::Pending(game), c.pendingAfter);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, EventsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EventCase>& info) {
	                         return std::string(info.param.name);
                         });

// A bought coat is a completed step and is kept at once, before the rest of the arrival; the
// arrival's end keeps what its news brought.
TEST(KeptEventsTest, ACoatIsKeptBeforeTheNewsThatFollows)
{
	GameSession game;
	robot::Robot& bot = game.Robot();
	const SavedGameFile file(game.StateFolder());
	// Prices and events are both queued before the button is pressed, because the arrival draws
	// from them as it runs.
	gametest::ScriptPrices({1500, 16000, 20, 1200, 6000, 500, 700, 100}, {7, 7, 7});
	gametest::EventDraws draws = CoatDraw(0);
	// The Acid find gives the arrival an alert to stop at after the coat is bought.
	draws.market[15] = 0;
	gametest::ScriptEvents(draws);
	ASSERT_TRUE(bot.Press("Jet", "Ghetto"));
	ASSERT_TRUE(bot.WaitForWindow("Ghetto"));
	ASSERT_TRUE(bot.Answer("Yes"));
	robot::AlertInfo news;
	// The news is waited for but not answered yet. That holds the arrival open, so the file read
	// next can only contain what was kept before its end.
	ASSERT_TRUE(bot.WaitForAlert(&news));
	EXPECT_EQ(news.title, "News Flash");
	SavedGame saved;
	ASSERT_EQ(file.Read(&saved), B_OK);
	EXPECT_EQ(saved.state.player.getCoat(), 140);
	EXPECT_EQ(saved.state.player.getCash(), 1800);
	// The find is not in the file yet, which shows that this save was made for the coat and not by
	// the end of the arrival.
	EXPECT_EQ(saved.state.player.getDrugs(kAcid), 0);
	EXPECT_EQ(saved.state.location, "Ghetto");
	ASSERT_TRUE(bot.Answer("Ok"));
	// The arrival goes on once the news is answered; reading the file before all is quiet could
	// still find the earlier save.
	ASSERT_TRUE(bot.WaitIdle());
	ASSERT_EQ(file.Read(&saved), B_OK);
	EXPECT_EQ(saved.state.player.getDrugs(kAcid), 6) << "the acid found on a dead dude";
}

} // namespace
