// The command line: each option, and what is refused with which reason.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One run of the parser: the arguments without the program name, and the state expected
// afterwards, which is checked for refused command lines too.
struct Case {
	const char* name;
	std::vector<const char*> arguments;
	status_t status;
	bool help;
	bool version;
	bool hasSeed;
	unsigned seed;
	// Only a part of the expected message, looked for anywhere in it; for B_OK rows the message
	// must be empty instead.
	const char* problem;
};

// The seed rows sit on both sides of the 32-bit limit: 4294967295 is taken and 4294967296 refused.
// 18446744073709551617 is 2^64 + 1, which would come out as 1 if the digits were summed in 64 bits
// without an overflow check. UnknownAfterHelp expects help to stay set although the line is
// refused, so options read before the bad one keep their effect.
const Case kCases[] = {
    {"Nothing", {}, B_OK, false, false, false, 0, ""},
    {"Help", {"--help"}, B_OK, true, false, false, 0, ""},
    {"ShortHelp", {"-h"}, B_OK, true, false, false, 0, ""},
    {"Version", {"--version"}, B_OK, false, true, false, 0, ""},
    {"Seed", {"--seed", "42"}, B_OK, false, false, true, 42, ""},
    {"SeedJoined", {"--seed=7"}, B_OK, false, false, true, 7, ""},
    {"SeedZero", {"--seed", "0"}, B_OK, false, false, true, 0, ""},
    {"SeedTop", {"--seed", "4294967295"}, B_OK, false, false, true, 4294967295u, ""},
    {"SeedLeadingZeros", {"--seed", "0000000042"}, B_OK, false, false, true, 42, ""},
    {"SeedAndVersion", {"--seed", "3", "--version"}, B_OK, false, true, true, 3, ""},
    {"Unknown", {"--bogus"}, B_BAD_VALUE, false, false, false, 0, "unknown option \"--bogus\""},
    {"BareWord", {"Bronx"}, B_BAD_VALUE, false, false, false, 0, "unknown option \"Bronx\""},
    {"UnknownAfterHelp",
     {"--help", "-x"},
     B_BAD_VALUE,
     true,
     false,
     false,
     0,
     "unknown option \"-x\""},
    {"SeedMissing", {"--seed"}, B_BAD_VALUE, false, false, false, 0, "--seed needs a number"},
    {"SeedEmpty", {"--seed="}, B_BAD_VALUE, false, false, false, 0, "not \"\""},
    {"SeedNegative", {"--seed", "-1"}, B_BAD_VALUE, false, false, false, 0, "not \"-1\""},
    {"SeedSigned", {"--seed", "+5"}, B_BAD_VALUE, false, false, false, 0, "not \"+5\""},
    {"SeedPastTheTop",
     {"--seed", "4294967296"},
     B_BAD_VALUE,
     false,
     false,
     false,
     0,
     "not \"4294967296\""},
    {"SeedFarPastTheTop",
     {"--seed", "18446744073709551617"},
     B_BAD_VALUE,
     false,
     false,
     false,
     0,
     "not \"18446744073709551617\""},
    {"SeedWithBlank", {"--seed", " 5"}, B_BAD_VALUE, false, false, false, 0, "not \" 5\""},
    {"SeedWithTail", {"--seed", "5x"}, B_BAD_VALUE, false, false, false, 0, "not \"5x\""},
};

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, ReadsOptionsAndRefusesWithAReason)
{
	const Case& c = GetParam();
	// The program name takes the first place as it does in main, so {"--seed", "42"} reaches Parse
	// with a count of 3.
	std::vector<const char*> argv = {"skelvane"};
	argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
	CommandLine line;
	EXPECT_EQ(line.Parse(int(argv.size()), argv.data()), c.status);
	EXPECT_EQ(line.WantsHelp(), c.help);
	EXPECT_EQ(line.WantsVersion(), c.version);
	EXPECT_EQ(line.HasSeed(), c.hasSeed);
	// A seed of 0 is valid, so HasSeed, not the value, tells whether one was given; without one
	// the value is not compared.
	if (c.hasSeed) {
		EXPECT_EQ(line.Seed(), c.seed);
	}
	if (c.status == B_OK) {
		EXPECT_EQ(line.Problem(), "");
	} else {
		EXPECT_NE(line.Problem().find(c.problem), std::string::npos) << line.Problem();
	}
}

// The row's name becomes the end of the test's name, so each must be unique and made of letters,
// digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The score file must appear in both forms, under XDG_CONFIG_HOME and under ~/.config; each part
// is searched on its own, so their order is free.
TEST(CommandLineText, UsageNamesEveryOptionAndTheScoreFile)
{
	const std::string usage = CommandLine::Usage();
	for (const char* part :
	     {"Usage: skelvane", "--seed N", "--help", "--version",
	      "$XDG_CONFIG_HOME/Vorlund/Skelvane/HighScores", "~/.config/Vorlund/Skelvane/HighScores"})
		EXPECT_NE(usage.find(part), std::string::npos) << part;
}

} // namespace
