// A separate process that keeps a game as it goes on, for the test that kills it: claims the
// saved game in FOLDER, says "ready", then saves step 1, 2, 3, ... and prints each step's number
// once its save is over, until it is killed.
#include <cstdio>
#include <string>

#include "SavedGameFile.h"
#include "SavedGames.h"

int main(int argc, char** argv)
{
	if (argc != 2)
		return 2;
	SavedGameFile file{std::string(argv[1])};
	if (file.Claim() != B_OK)
		return 3;
	std::fputs("ready\n", stdout);
	std::fflush(stdout);
	for (uint32_t n = 1;; n++) {
		if (file.Write(savedtest::GameAt(n)) != B_OK)
			return 4;
		std::printf("%u\n", n);
		std::fflush(stdout);
	}
}
