// Program entry: the command line and the display are settled before the game starts.
#include <csignal>
#include <cstdio>
#include <string>

#include "Chance.h"
#include "CommandLine.h"
#include "DisplayProbe.h"
#include "SkelvaneMain.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

} // namespace

int main(int argc, char** argv)
{
	// Before the first write: a reader that has gone (`skelvane --help | head -0`) makes a
	// write fail, it does not end the program.
	std::signal(SIGPIPE, SIG_IGN);
	CommandLine line;
	if (line.Parse(argc, argv) != B_OK) {
		std::fprintf(stderr, "skelvane: %s\n%s", line.Problem().c_str(),
		             CommandLine::Usage().c_str());
		return kUsageError;
	}
	if (line.WantsHelp()) {
		std::fputs(CommandLine::Usage().c_str(), stdout);
		return 0;
	}
	if (line.WantsVersion()) {
		std::puts(CommandLine::VersionLine().c_str());
		return 0;
	}
	std::string problem;
	if (check_display(&problem) != B_OK) {
		std::fprintf(stderr, "skelvane: %s\n", problem.c_str());
		return kNoDisplay;
	}
	if (line.HasSeed())
		Chance::FixSeed(line.Seed());
	return SkelvaneMain();
}
