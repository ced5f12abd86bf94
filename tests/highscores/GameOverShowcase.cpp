// Shows the game-over window for a finished game of any cash, for screenshots of a table
// with rows in it: the table from the settings folder, the verdict, and the name prompt when
// the cash earns a row. Usage: highscore_showcase CASH [dead]
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Application.h"
#include "Player.h"
#include "SkelvaneHigh.h"

namespace {

class Showcase : public BApplication {
public:
	Showcase(int32 cash, bool dead) : BApplication("application/x-vnd.vorlund-beskelvane")
	{
		fPlayer.setCash(cash);
		fPlayer.setCopCount(dead ? -1 : 0);
	}

	// The arrival runs on a thread of its own, as a move does.
	void ReadyToRun() override
	{
		fArrival = std::thread([this] { new SkelvaneHigh(&fPlayer); });
	}

	~Showcase() override
	{
		if (fArrival.joinable())
			fArrival.join();
	}

private:
	Player fPlayer;
	std::thread fArrival;
};

} // namespace

int main(int argc, char** argv)
{
	const int32 cash = argc > 1 ? int32(std::strtol(argv[1], nullptr, 10)) : 50000;
	const bool dead = argc > 2 && std::strcmp(argv[2], "dead") == 0;
	auto* app = new Showcase(cash, dead);
	app->Run();
	delete app;
	return 0;
}
