// Scripted arrivals: queue, move, answer, and make sure nothing else came.
#include "ArrivalCheck.h"

#include <gtest/gtest.h>

#include <ostream>

#include "Chance.h"
#include "LocationWindow.h"
#include "Player.h"

// Plays one scripted move in the game and checks the alerts it raises. PlayArrival changes the
// player if asked, queues prices and draws, presses the button and lets AnswerAlerts work through
// the expected alerts in order. Alerts beyond those are reported and dismissed, and leftover draws
// fail the test. Pending reads the main window's open action, which PrintTo puts into words for
// test messages.
void PrintTo(const PendingAction& action, std::ostream* out)
{
	// Indexed by the kind's number, so the order must follow that enumeration.
	static const char* const kKinds[] = {"nothing", "a sale", "a purchase", "the loan shark",
	                                     "the bank"};
	*out << kKinds[int(action.kind())];
	if (action.IsTrade())
		*out << " of drug " << action.drug();
}

namespace gametest {

namespace {

// An alert nobody expected still has to be answered, or the move would wait for ever.
void DismissUnexpected(robot::Robot& bot)
{
	// The bound ends the loop even if alerts keep coming.
	for (int i = 0; i < 20 && bot.WaitIdle() && bot.CountAlerts() > 0; i++) {
		robot::AlertInfo info;
		if (!bot.WaitForAlert(&info) || info.labels.empty())
			return;
		ADD_FAILURE() << "unexpected alert \"" << info.title << "\": " << info.text;
		bot.Answer(info.labels.front());
	}
}

} // namespace

void AnswerAlerts(robot::Robot& bot, const std::vector<ExpectedAlert>& alerts)
{
	for (size_t i = 0; i < alerts.size(); i++) {
		SCOPED_TRACE("alert " + std::to_string(i) + " \"" + alerts[i].title + "\"");
		robot::AlertInfo info;
		if (!bot.WaitForAlert(&info))
			FAIL() << "the alert never came";
		EXPECT_EQ(info.title, alerts[i].title);
		EXPECT_EQ(info.text, alerts[i].text);
		EXPECT_EQ(info.widthMode, B_WIDTH_AS_USUAL);
		EXPECT_EQ(info.type, B_INFO_ALERT);
		const bool answered = alerts[i].answer == kEscapeKey ? bot.AnswerByKey("Escape")
		                                                     : bot.Answer(alerts[i].answer);
		if (!answered) {
			DismissUnexpected(bot);
			FAIL() << "the alert has no button \"" << alerts[i].answer << "\"";
		}
	}
	DismissUnexpected(bot);
}

void PlayArrival(GameSession& game, const Arrival& arrival,
                 const std::vector<ExpectedAlert>& alerts)
{
	if (arrival.before) {
		ASSERT_TRUE(game.ChangePlayer(arrival.before));
	}
	ScriptPrices(arrival.prices, arrival.offMarket);
	ScriptEvents(arrival.draws);
	// Pressed without waiting, because the move goes on only once its alerts are answered below.
	ASSERT_TRUE(game.Robot().PressNoWait("Jet", arrival.place));
	ASSERT_TRUE(game.Robot().WaitForWindow(arrival.place));
	// FAIL leaves only AnswerAlerts, so this check is what stops the arrival too.
	ASSERT_NO_FATAL_FAILURE(AnswerAlerts(game.Robot(), alerts));
	EXPECT_EQ(Chance::PendingDraws(), 0) << "draws queued for the arrival were left over";
}

std::optional<PendingAction> Pending(GameSession& game)
{
	// Filled under the window's lock and stays empty if the callback does not run.
	std::optional<PendingAction> pending;
	game.WithWindowLocked(game.MainWindow(), [&](BWindow& window) {
		pending = static_cast<LocationWindow&>(window).Pending();
	});
	return pending;
}

} // namespace gametest
