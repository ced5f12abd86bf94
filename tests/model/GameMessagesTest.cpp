// The codes and field names the windows agree on, against the values that travel: the window
// tests use the same names, so a wrong value here would pass them all.
#include "GameMessages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace {

struct CodeCase {
	const char* name;
	uint32 code;
	uint32 value;
};

std::ostream& operator<<(std::ostream& out, const CodeCase& c)
{
	return out << c.name;
}

// The four-character codes as the 32-bit integers other programs see, first character in the
// most significant byte.
const CodeCase kCodes[] = {
    {"FirstLocation", kMsgFirstLocation, 1000},
    {"CancelTravel", kMsgCancelTravel, 1006},
    {"ViewHighscores", kMsgViewHighscores, 10007},
    {"JetBack", kMsgJetBack, 0x6a657442},
    {"Restart", kMsgRestart, 10008},
    {"GetPlayer", kMsgGetPlayer, 10004},
    {"SellBase", kMsgSellBase, 2000},
    {"InfoBase", kMsgInfoBase, 3000},
    {"BuyBase", kMsgBuyBase, 4000},
    {"SetTitle", kMsgSetTitle, 10000},
    {"SellInfo", kMsgSellInfo, 10001},
    {"Jet", kMsgJet, 10002},
    {"BuyInfo", kMsgBuyInfo, 10003},
    {"InputOk", kMsgInputOk, 1702},
    {"InputCancel", kMsgInputCancel, 1703},
    {"Answer", kMsgAnswer, 1704},
    {"Cancelled", kMsgCancelled, 1705},
    {"MoneyDone", kMsgMoneyDone, 1833913978},
    {"MoneyFirstAction", kMsgMoneyFirstAction, 1833913979},
    {"MoneySecondAction", kMsgMoneySecondAction, 1833913980},
    {"MoneyChanged", kMsgMoneyChanged, 1833913981},
};

class GameCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(GameCodeTest, HasTheValueThatTravels)
{
	EXPECT_EQ(GetParam().code, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Codes, GameCodeTest, testing::ValuesIn(kCodes),
                         [](const testing::TestParamInfo<CodeCase>& info) {
	                         return std::string(info.param.name);
                         });

// How many codes one entry stands for: the six location buttons and the three columns of
// eight drugs take ranges.
uint32 Width(uint32 code)
{
	if (code == kMsgFirstLocation)
		return 6;
	if (code == kMsgSellBase || code == kMsgInfoBase || code == kMsgBuyBase)
		return 8;
	return 1;
}

// A window tells its messages apart by the code alone.
TEST(GameCodeTest, NoTwoMessagesShareACode)
{
	std::set<uint32> seen;
	for (const CodeCase& c : kCodes) {
		for (uint32 i = 0; i < Width(c.code); i++) {
			EXPECT_TRUE(seen.insert(c.code + i).second) << c.name << " + " << i;
		}
	}
}

TEST(GameFieldTest, NamesAsTheFilesAndRepliesSpellThem)
{
	EXPECT_STREQ(kPlayerField, "Player");
	EXPECT_STREQ(kTitleField, "Title");
	EXPECT_STREQ(kValueField, "Value");
	EXPECT_STREQ(kNameField, "Name");
	EXPECT_STREQ(kScoreField, "Score");
}

} // namespace
