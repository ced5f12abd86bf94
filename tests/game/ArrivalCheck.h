// One scripted arrival through the real windows: the draws, the place and the player before;
// the alerts in order with their answers; the player, the prices and what the window waits for
// after.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "PendingAction.h"

class Player;

// What a failed comparison prints.
void PrintTo(const PendingAction& action, std::ostream* out);

namespace gametest {

// An answer given with the Escape key rather than a button.
inline constexpr const char* kEscapeKey = "<Escape>";

// An alert as it must come, and the button that answers it (or kEscapeKey).
struct ExpectedAlert {
	std::string title;
	std::string text;
	std::string answer;
};

struct Arrival {
	std::function<void(Player&)> before; // before the move; may be empty
	std::string place = "Ghetto";
	Prices prices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
	std::vector<int> offMarket = {7, 7, 7};
	EventDraws draws;
};

// Queues the arrival's draws, changes the player, makes the move and answers the alerts as
// given, failing the test on any other alert. Then checks that every queued draw was taken.
void PlayArrival(GameSession& game, const Arrival& arrival,
                 const std::vector<ExpectedAlert>& alerts);

// Answers the alerts in order, checking each; then that none is left once all is quiet.
void AnswerAlerts(robot::Robot& bot, const std::vector<ExpectedAlert>& alerts);

// The main window's pendingAction, read under its lock; nullopt when the window is gone.
std::optional<PendingAction> Pending(GameSession& game);

} // namespace gametest
