// The options: help, version and a seed for a game that can be played again.
#include "CommandLine.h"

#include <limits>

#include "SkelvaneVersion.h"

namespace {

// Turns the arguments into flags, a seed or a reason for refusal. Parse goes through them once
// from left to right and stops at the first it cannot take, so flags set before that one stay set
// beside the problem. Both spellings of the seed option end in readSeed, and each refusal passes
// through refuse, which stores the text that Problem() gives back.
constexpr const char* kUsage =
    "Usage: skelvane [OPTION]...\n"
    "A turn-based street-trading game: buy low, sell high, and pay off the loan shark\n"
    "before the days run out.\n"
    "\n"
    "Options:\n"
    "  --seed N     play a game that follows the seed N (0 to 4294967295): the same\n"
    "               answers give the same prices, chases and events\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "The high scores are kept in $XDG_CONFIG_HOME/Vorlund/Skelvane/HighScores, or in\n"
    "~/.config/Vorlund/Skelvane/HighScores when XDG_CONFIG_HOME is not an absolute path.\n";

constexpr const char* kSeedOption = "--seed";

} // namespace

status_t CommandLine::Parse(int argc, const char* const* argv)
{
	for (int i = 1; i < argc; i++) {
		const std::string argument = argv[i];
		status_t status = B_OK;
		// "--seed 7" consumes the next argument whatever it looks like, so "--seed --help" is
		// refused as a bad number. "--seed=" passes on an empty text, which readSeed refuses.
		if (argument == "-h" || argument == "--help")
			fHelp = true;
		else if (argument == "--version")
			fVersion = true;
		else if (argument == kSeedOption)
			status = i + 1 < argc ? readSeed(argv[++i]) : refuse("--seed needs a number");
		else if (argument.rfind(std::string(kSeedOption) + "=", 0) == 0)
			status = readSeed(argument.substr(std::string(kSeedOption).size() + 1));
		else
			status = refuse("unknown option \"" + argument + "\"");
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

std::string CommandLine::Usage()
{
	return kUsage;
}

std::string CommandLine::VersionLine()
{
	return std::string("skelvane ") + SKELVANE_VERSION;
}

// Digits only: strtoul would take a sign, blanks and a wrap past the top.
status_t CommandLine::readSeed(const std::string& text)
{
	const std::string problem =
	    "--seed needs a whole number from 0 to 4294967295, not \"" + text + "\"";
	// Ten digits keep the value at or below 9999999999, so the sum below cannot overflow. Leading
	// zeros count towards the ten.
	if (text.empty() || text.size() > 10)
		return refuse(problem);
	unsigned long long value = 0;
	for (char c : text) {
		if (c < '0' || c > '9')
			return refuse(problem);
		value = value * 10 + unsigned(c - '0');
	}
	// 4294967296 also has ten digits and is stopped only here.
	if (value > std::numeric_limits<uint32>::max())
		return refuse(problem);
	// Set only after every check has passed; a repeated option overwrites the earlier seed.
	fSeed = unsigned(value);
	fHasSeed = true;
	return B_OK;
}

status_t CommandLine::refuse(const std::string& problem)
{
	fProblem = problem;
	return B_BAD_VALUE;
}
