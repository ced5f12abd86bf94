// The game's windows under the desktop's looks: every text shows whole in its frame, at the
// usual font and larger ones, and stands out from its background by the contrast the
// accessibility guidelines ask for, in the kit's own colours and in a dark desktop palette.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Chance.h"
#include "GameSession.h"
#include "Player.h"
#include "Rect.h"
#include "Window.h"

namespace {

using gametest::GameSession;
using robot::DesktopPalette;

constexpr double kLeastContrast = 4.5;

struct Look {
	DesktopPalette palette;
	double points; // 0: the font the display started with
};

std::string NameOf(const testing::TestParamInfo<Look>& info)
{
	const char* palette = info.param.palette == DesktopPalette::AsStarted ? "Light"
	                      : info.param.palette == DesktopPalette::Dark    ? "Dark"
	                                                                      : "DarkWithDimText";
	return std::string(palette) + "At"
	       + (info.param.points > 0 ? std::to_string(int(info.param.points)) + "pt" : "Start");
}

void ExpectReadable(const std::vector<robot::TextLook>& texts, const std::string& where)
{
	EXPECT_FALSE(texts.empty()) << where << " shows no text";
	for (const robot::TextLook& text : texts) {
		EXPECT_TRUE(text.fits) << where << ": " << text;
		EXPECT_GE(text.contrast, kLeastContrast) << where << ": " << text;
	}
}

class LookTest : public testing::TestWithParam<Look> {
protected:
	// Before the session: its windows are built with the look.
	LookTest()
	{
		robot::SetDesktopLook(GetParam().palette, GetParam().points);
		fGame = std::make_unique<GameSession>();
	}
	~LookTest() override
	{
		fGame.reset();
		robot::SetDesktopLook(DesktopPalette::AsStarted, 0);
	}

	void ExpectWindow(const std::string& title)
	{
		ASSERT_TRUE(bot().WaitForWindow(title));
		ExpectReadable(bot().Texts(title), "window \"" + title + "\"");
	}
	// Reads the alert on top and answers it.
	void ExpectAlert(const std::string& title, const std::string& answer)
	{
		robot::AlertInfo info;
		ASSERT_TRUE(bot().WaitForAlert(&info));
		EXPECT_EQ(info.title, title);
		ExpectReadable(bot().AlertTexts(), "alert \"" + info.title + "\"");
		ASSERT_TRUE(bot().Answer(answer));
	}
	robot::Robot& bot() { return fGame->Robot(); }

	std::unique_ptr<GameSession> fGame;
};

TEST_P(LookTest, EveryTextShowsWholeAndStandsOut)
{
	ExpectWindow("Jet");
	ExpectReadable(bot().MenuTexts("Jet", "Menu"), "the travel window's menu");
	ASSERT_TRUE(bot().ChooseMenu("Jet", "Menu", "View Highscores"));
	ExpectWindow("Game Over");
	ASSERT_TRUE(bot().Press("Game Over", "Ok"));

	// The Bronx, Speed off the market: "None" among the prices, and both visits.
	gametest::ScriptPrices({1500, 16000, 20, 1200, 6000, 500, 700, 100}, {7, 7, 7});
	gametest::ScriptEvents(gametest::EventDraws{});
	ASSERT_TRUE(bot().PressNoWait("Jet", "Bronx"));
	ExpectAlert("Loan Shark", "Yes");
	ExpectWindow("Loan Shark Options");
	ASSERT_TRUE(bot().Press("Loan Shark Options", "Done"));
	ExpectAlert("Bank", "Yes");
	ExpectWindow("Bank Options");
	ASSERT_TRUE(bot().Press("Bank Options", "Done"));
	ASSERT_TRUE(bot().WaitForWindowGone("Bank Options"));
	EXPECT_EQ(fGame->Labels("Bronx").prices[7], "None");
	ExpectWindow("Bronx");

	ASSERT_TRUE(bot().Press("Bronx", "1500"));
	ExpectWindow("Buy");
	ASSERT_TRUE(bot().Press("Buy", "CancelButton"));
	ASSERT_TRUE(bot().PressNoWait("Bronx", "SellButton"));
	ExpectAlert("Info", "Ok");

	// The last day: the verdict, the name prompt and the game-over window.
	ASSERT_TRUE(fGame->ChangePlayer([](Player& p) {
		p.setTimeLeft(1);
		p.setCash(10000);
	}));
	ASSERT_TRUE(fGame->Jet("Bronx"));
	gametest::ScriptPrices({1500, 16000, 20, 1200, 6000, 500, 700, 100}, {7, 7, 7});
	Chance::ScriptDraws({1});
	gametest::ScriptPrices({1500, 16000, 20, 1200, 6000, 500, 700, 100}, {});
	ASSERT_TRUE(bot().PressNoWait("Jet", "Ghetto"));
	ExpectAlert("Game Over", "Ok");
	ExpectWindow("New High Score");
	ASSERT_TRUE(bot().Press("New High Score", "CancelButton"));
	ExpectWindow("Game Over");
}

// Every edge of the written frames lands on the written pixel times the scale, rounded; the
// kit keeps the written frame.
struct Growth {
	double points;
	double scale;
};

class GrowthTest : public testing::TestWithParam<Growth> {
protected:
	GrowthTest()
	{
		robot::SetDesktopLook(DesktopPalette::AsStarted, GetParam().points);
		fGame = std::make_unique<GameSession>();
	}
	~GrowthTest() override
	{
		fGame.reset();
		robot::SetDesktopLook(DesktopPalette::AsStarted, 0);
	}
	int Edge(int pixels) const { return int(std::lround(pixels * GetParam().scale)); }

	std::unique_ptr<GameSession> fGame;
};

TEST_P(GrowthTest, EveryFrameGrowsByTheFontsFactor)
{
	robot::Robot& bot = fGame->Robot();
	robot::WindowInfo jet;
	ASSERT_TRUE(bot.WaitForWindow("Jet", &jet));
	// The travel window's content: 149, 100 to 243, 354.
	EXPECT_EQ(jet.width, Edge(244) - Edge(149));
	EXPECT_EQ(jet.height, Edge(355) - Edge(100));
	// "Coney Island": 5, 165 to 91, 189.
	robot::ViewInfo coney;
	ASSERT_TRUE(bot.FindView("Jet", "ebutton", &coney));
	EXPECT_EQ(coney.x, Edge(5));
	EXPECT_EQ(coney.y, Edge(165));
	EXPECT_EQ(coney.width, Edge(92) - Edge(5));
	EXPECT_EQ(coney.height, Edge(190) - Edge(165));
	bool framed = false;
	ASSERT_TRUE(fGame->WithWindowLocked(fGame->TravelWindow(), [&](BWindow& window) {
		framed = window.Frame() == BRect(149, 100, 243, 354);
	}));
	EXPECT_TRUE(framed) << "the kit's frame is the written one";
}

INSTANTIATE_TEST_SUITE_P(Fonts, GrowthTest,
                         testing::Values(Growth{0, 1.0}, Growth{9, 1.0}, Growth{10, 1.0},
                                         Growth{11, 1.1}, Growth{12, 1.2}, Growth{14, 1.4},
                                         Growth{20, 2.0}));

INSTANTIATE_TEST_SUITE_P(
    Looks, LookTest,
    testing::Values(Look{DesktopPalette::AsStarted, 0}, Look{DesktopPalette::AsStarted, 12},
                    Look{DesktopPalette::AsStarted, 14}, Look{DesktopPalette::Dark, 0},
                    Look{DesktopPalette::Dark, 14}, Look{DesktopPalette::DarkWithDimText, 12}),
    NameOf);

} // namespace
