// The saved game on disk: its exact text, what it refuses, setting an unreadable one aside, the
// claim of a running game, a full disk, and a saving process killed at random moments.
#include "SavedGameFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "FileFolderTest.h"
#include "SavedGames.h"
#include "Storage.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadAll;
using testfiles::WriteAll;
using namespace std::chrono_literals;

// Bound for each wait on the child process: one that hangs fails its test after this long instead
// of stalling the whole run.
constexpr auto kDeadline = 20s;

// Gives each test its folder, fFolder. Tests that place files there by hand call
// create_directories first; those that go through Write leave the folder to it.
class SavedGameFileTest : public FileFolderTest {
protected:
	SavedGameFileTest() : FileFolderTest("savedgame") {}

	// Names the two files that may stay, the saved game and the lock of the claim. An empty result
	// means that a save left no half-written file beside them.
	std::vector<std::string> Leftovers(const fs::path& folder) const
	{
		return testfiles::Leftovers(folder, {SavedGameFile::kFileName, "SavedGame.lock"});
	}

	fs::path SavedPath() const { return fFolder / SavedGameFile::kFileName; }
};

// A game in the Ghetto on day 3, with a fixed seed: the file, line for line.
SavedGame Example()
{
	// Each field has a value that can be told apart in the text. The seed is above 2147483647, the
	// largest signed 32-bit number, yet still fits in 32 unsigned bits, which is why the file
	// holds it as an int64.
	SavedGame game;
	game.state.player.setCash(1234);
	game.state.player.setDebt(6187);
	game.state.player.setBank(300);
	game.state.player.setCoat(140);
	game.state.player.setGuns(1);
	game.state.player.setTimeLeft(27);
	game.state.player.setCopCount(2);
	// The carried total is never set here: 40 units of drug 2 and 5 of drug 7 make the 45 of the
	// "Carried" line, well under the coat's 140.
	game.state.player.addDrug(2, 40);
	game.state.player.addDrug(7, 5);
	game.state.location = "Ghetto";
	// A price of 0 is in range and keeps its line, so the eight prices stay in their places.
	game.state.prices = {2100, 0, 33, 1800, 9000, 0, 700, 120};
	game.seeded = true;
	game.seed = 4000000000u;
	game.drawn = 61;
	return game;
}

// The order of the lines is part of the format. Repeated names are arrays, written in index order:
// the third "Drugs" line is drug 2 with 40, the eighth is drug 7 with 5. The refusal cases below
// are cut from this text, so a change here must keep the lines they look for.
const char* const kExampleText = "what = 1936410477\n"
                                 "int32 Version = 1\n"
                                 "string Location = Ghetto\n"
                                 "int32 Cash = 1234\n"
                                 "int32 Debt = 6187\n"
                                 "int32 Savings = 300\n"
                                 "int32 Coat = 140\n"
                                 "int32 Guns = 1\n"
                                 "int32 Carried = 45\n"
                                 "int32 Days Left = 27\n"
                                 "int32 Cops = 2\n"
                                 "int32 Drugs = 0\n"
                                 "int32 Drugs = 0\n"
                                 "int32 Drugs = 40\n"
                                 "int32 Drugs = 0\n"
                                 "int32 Drugs = 0\n"
                                 "int32 Drugs = 0\n"
                                 "int32 Drugs = 0\n"
                                 "int32 Drugs = 5\n"
                                 "int32 Prices = 2100\n"
                                 "int32 Prices = 0\n"
                                 "int32 Prices = 33\n"
                                 "int32 Prices = 1800\n"
                                 "int32 Prices = 9000\n"
                                 "int32 Prices = 0\n"
                                 "int32 Prices = 700\n"
                                 "int32 Prices = 120\n"
                                 "int64 Seed = 4000000000\n"
                                 "int64 Drawn = 61\n";

TEST_F(SavedGameFileTest, TheFileIsTheGamesTextAndReadsBackTheSame)
{
	const SavedGameFile file(fFolder.string());
	ASSERT_EQ(file.Write(Example()), B_OK);
	EXPECT_EQ(ReadAll(SavedPath()), kExampleText);
	struct stat info;
	ASSERT_EQ(stat(fFolder.c_str(), &info), 0);
	// The mask drops the file-type bits and keeps the permissions: everything for the owner,
	// nothing for the group or others.
	EXPECT_EQ(info.st_mode & 0777, 0700u) << "the state folder is private";

	SavedGame read;
	ASSERT_EQ(file.Read(&read), B_OK);
	EXPECT_TRUE(read == Example());

	// Without a seed there is no seed in the file.
	SavedGame unseeded = Example();
	// The seed and the count are zeroed too, since the file has no place to keep them without a
	// seed and the comparison below would differ.
	unseeded.seeded = false;
	unseeded.seed = 0;
	unseeded.drawn = 0;
	ASSERT_EQ(file.Write(unseeded), B_OK);
	EXPECT_EQ(ReadAll(SavedPath()).find("Seed"), std::string::npos);
	// The same object still holds the seeded example from the first read, so equality here also
	// shows that Read clears the old seed rather than leaving it.
	ASSERT_EQ(file.Read(&read), B_OK);
	EXPECT_TRUE(read == unseeded);
	EXPECT_TRUE(Leftovers(fFolder).empty());
}

TEST_F(SavedGameFileTest, EveryStepOfALongGameReadsBackAsSaved)
{
	const SavedGameFile file(fFolder.string());
	// Every write replaces the file of the step before, so a value left over from step n - 1 would
	// show as a difference at step n. GameAt must give the same game each time it is called with
	// the same n.
	for (uint32_t n = 0; n < 300; n++) {
		ASSERT_EQ(file.Write(savedtest::GameAt(n)), B_OK);
		SavedGame read;
		ASSERT_EQ(file.Read(&read), B_OK) << n << ":\n" << ReadAll(SavedPath());
		ASSERT_TRUE(read == savedtest::GameAt(n)) << n;
	}
}

// The example with one line changed, or cut, or a line added.
std::string Changed(const std::string& line, const std::string& replacement)
{
	// Only the first match is replaced, so a repeated line such as "Drugs = 0" would change just
	// its first entry. A line that is not found gives a marker text: that would be refused as
	// well, and a misspelt case would pass without testing anything.
	std::string text = kExampleText;
	const size_t at = text.find(line);
	return at == std::string::npos ? "line not in the example: " + line
	                               : text.replace(at, line.size(), replacement);
}

// The reason is only shown when a case fails; the text is a std::string because most are built
// from the example when the test runs.
struct RefusedCase {
	const char* why;
	std::string text;
};

TEST_F(SavedGameFileTest, AnythingButAGameInRangeIsRefused)
{
	// Many values sit just past a limit. 4294967296 would become 0 if cut to 32 bits, and
	// 2147483648 would turn negative, so both must be caught before narrowing. A coat of 44 is one
	// short of the 45 units carried; 31 days, two guns, four cops and 10000001 draws are too many.
	// The rest break the form: a missing, extra or repeated field, a wrong type, or spacing and
	// line ends that differ from what Write puts out.
	const RefusedCase cases[] = {
	    {"empty", ""},
	    {"garbage", "\x01\x02 what = = {{{\n}"},
	    {"a high-score table", "what = 0\nstring Name = Ann\nint32 Score = 100\n"},
	    {"cut short", std::string(kExampleText).substr(0, 200)},
	    {"cash beyond 32 bits", Changed("Cash = 1234", "Cash = 4294967296")},
	    {"cash just beyond 32 bits", Changed("Cash = 1234", "Cash = 2147483648")},
	    {"cash below nothing", Changed("Cash = 1234", "Cash = -1")},
	    {"debt below nothing", Changed("Debt = 6187", "Debt = -5")},
	    {"savings below nothing", Changed("Savings = 300", "Savings = -300")},
	    {"cash as a word", Changed("Cash = 1234", "Cash = lots")},
	    {"cash of another type", Changed("int32 Cash = 1234", "string Cash = 1234")},
	    {"drugs above the coat", Changed("Coat = 140", "Coat = 44")},
	    {"carried not the sum", Changed("Carried = 45", "Carried = 44")},
	    {"units below nothing", Changed("Drugs = 40", "Drugs = -40")},
	    {"a place not among the six", Changed("Location = Ghetto", "Location = Queens")},
	    {"a place in other letters", Changed("Location = Ghetto", "Location = ghetto")},
	    {"31 days", Changed("Days Left = 27", "Days Left = 31")},
	    {"no days: the game was over", Changed("Days Left = 27", "Days Left = 0")},
	    {"days below nothing", Changed("Days Left = 27", "Days Left = -1")},
	    {"two guns", Changed("Guns = 1", "Guns = 2")},
	    {"four cops", Changed("Cops = 2", "Cops = 4")},
	    {"a dead player", Changed("Cops = 2", "Cops = -1")},
	    {"a price below nothing", Changed("Prices = 33", "Prices = -33")},
	    {"seven prices", Changed("int32 Prices = 120\n", "")},
	    {"nine prices", Changed("int32 Prices = 120\n", "int32 Prices = 120\nint32 Prices = 1\n")},
	    {"no cash", Changed("int32 Cash = 1234\n", "")},
	    {"a field more", Changed("int32 Cops = 2\n", "int32 Cops = 2\nint32 Extra = 1\n")},
	    {"another code", Changed("what = 1936410477", "what = 1936410478")},
	    {"another version", Changed("Version = 1", "Version = 2")},
	    {"a seed without its count", Changed("int64 Drawn = 61\n", "")},
	    {"a seed beyond 32 bits", Changed("Seed = 4000000000", "Seed = 4294967296")},
	    {"too many draws to pass over", Changed("Drawn = 61", "Drawn = 10000001")},
	    {"draws below nothing", Changed("Drawn = 61", "Drawn = -1")},
	    {"CR LF line ends", Changed("Cash = 1234\n", "Cash = 1234\r\n")},
	    {"a blank before a value", Changed("Cash = 1234", "Cash =  1234")},
	};
	const SavedGameFile file(fFolder.string());
	fs::create_directories(fFolder);
	for (const RefusedCase& c : cases) {
		// Stops at the marker from Changed, before a case that changed nothing can count as
		// refused.
		ASSERT_EQ(c.text.find("line not in the example"), std::string::npos) << c.text;
		SavedGame game;
		// The text is judged twice, by Parse alone and then from disk by Read. The capture starts
		// between the two, so the message checked below is Read's.
		EXPECT_EQ(SavedGameFile::Parse(c.text, &game), B_BAD_VALUE) << c.why;
		WriteAll(SavedPath(), c.text);
		testing::internal::CaptureStderr();
		EXPECT_EQ(file.Read(&game), B_BAD_VALUE) << c.why;
		const std::string said = testing::internal::GetCapturedStderr();
		EXPECT_NE(said.find("is not one this game wrote"), std::string::npos) << said;
	}
	// The control: since the example itself is accepted, the refusals above come from the changes
	// and not from a fault common to all the texts.
	SavedGame game;
	EXPECT_EQ(SavedGameFile::Parse(kExampleText, &game), B_OK) << "the unchanged example";
}

// A state that the next start would refuse is never put in place of the last good one.
TEST_F(SavedGameFileTest, AGameThatWouldBeRefusedIsNotWritten)
{
	const SavedGameFile file(fFolder.string());
	ASSERT_EQ(file.Write(Example()), B_OK);
	// A game with nothing set yet.
	SavedGame beforeTheFirstMove;
	SavedGame awaiting = Example();
	// The file has no line for a pending action, so a game saved in the middle of one would come
	// back without it.
	awaiting.state.pendingAction = PendingAction::Sale(2);
	SavedGame overfull = Example();
	// On top of the 45 units already carried this makes 1045, against a coat of 140.
	overfull.state.player.addDrug(0, 1000);
	for (const SavedGame* game : {&beforeTheFirstMove, &awaiting, &overfull}) {
		testing::internal::CaptureStderr();
		EXPECT_EQ(file.Write(*game), B_BAD_VALUE);
		EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
		// Compared byte for byte after each refusal: the good file must not be emptied or
		// rewritten before the new game is checked.
		EXPECT_EQ(ReadAll(SavedPath()), kExampleText);
	}
}

// A missing file has its own status, apart from the B_BAD_VALUE of an unreadable one, so that a
// caller can tell a first start from a damaged file.
TEST_F(SavedGameFileTest, NoFileIsNoSavedGame)
{
	const SavedGameFile file(fFolder.string());
	SavedGame game;
	EXPECT_EQ(file.Read(&game), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(file.Remove(), B_OK) << "nothing to remove is fine";
	ASSERT_EQ(file.Write(Example()), B_OK);
	ASSERT_EQ(file.Remove(), B_OK);
	EXPECT_FALSE(fs::exists(SavedPath()));
	EXPECT_EQ(file.Read(&game), B_ENTRY_NOT_FOUND);
}

// What is not a regular file, or too large, is not trusted either; a FIFO never blocks it.
TEST_F(SavedGameFileTest, AFifoAFolderOrAHugeFileIsUnreadable)
{
	const SavedGameFile file(fFolder.string());
	fs::create_directories(fFolder);
	SavedGame game;
	// Opening a FIFO for reading normally waits for a writer, and there is none here: a Read that
	// opened it plainly would hang the test.
	ASSERT_EQ(mkfifo(SavedPath().c_str(), 0600), 0);
	testing::internal::CaptureStderr();
	EXPECT_EQ(file.Read(&game), B_BAD_VALUE);
	EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
	std::string aside;
	// Moves the FIFO out of the way, so that the next WriteAll makes a regular file at this path
	// instead of waiting on the FIFO for a reader.
	ASSERT_EQ(file.SetAside(&aside), B_OK);

	// One byte above the limit, the smallest size that must be refused.
	WriteAll(SavedPath(), std::string(SavedGameFile::kMaxFileSize + 1, 'x'));
	testing::internal::CaptureStderr();
	EXPECT_EQ(file.Read(&game), B_BAD_VALUE);
	EXPECT_NE(testing::internal::GetCapturedStderr().find("too large"), std::string::npos);
}

// Each unreadable file keeps its bytes under a name of its own.
TEST_F(SavedGameFileTest, SettingAsideNumbersTheNamesThatAreTaken)
{
	const SavedGameFile file(fFolder.string());
	fs::create_directories(fFolder);
	const std::string expected[] = {"SavedGame.unreadable", "SavedGame.unreadable.1",
	                                "SavedGame.unreadable.2"};
	for (int i = 0; i < 3; i++) {
		WriteAll(SavedPath(), "bad " + std::to_string(i));
		std::string aside;
		ASSERT_EQ(file.SetAside(&aside), B_OK);
		EXPECT_EQ(aside, (fFolder / expected[i]).string());
		EXPECT_FALSE(fs::exists(SavedPath()));
	}
	// Checked only after all three moves, so a later one that overwrote an earlier file would
	// show.
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(ReadAll(fFolder / expected[i]), "bad " + std::to_string(i));
	testing::internal::CaptureStderr();
	// The caller may pass no string for the new name. The message is captured only to keep it out
	// of the test's output.
	EXPECT_EQ(file.SetAside(nullptr), B_ENTRY_NOT_FOUND) << "nothing left to set aside";
	testing::internal::GetCapturedStderr();
}

// One claim at a time, across processes as within one; it goes with the game that held it.
TEST_F(SavedGameFileTest, ARunningGameHoldsTheClaim)
{
	// Held by pointer so that the claim can be ended in mid-test by destroying its owner. Both
	// objects live in one process, so the claim has to belong to the object, not to the process.
	auto first = std::make_unique<SavedGameFile>(fFolder.string());
	SavedGameFile second(fFolder.string());
	EXPECT_EQ(first->Claim(), B_OK);
	EXPECT_TRUE(first->Claimed());
	// The second claim is turned down at once; it does not wait for the first to end.
	EXPECT_EQ(second.Claim(), B_WOULD_BLOCK);
	EXPECT_FALSE(second.Claimed());
	first.reset();
	EXPECT_EQ(second.Claim(), B_OK);
	EXPECT_EQ(second.Claim(), B_OK) << "claiming again is fine";
}

TEST_F(SavedGameFileTest, AFullDiskKeepsThePreviousSavedGame)
{
	const SavedGameFile file(fFolder.string());
	ASSERT_EQ(file.Write(savedtest::GameAt(1)), B_OK);
	const std::string old = ReadAll(SavedPath());
	// The write fails before the first byte, after one, halfway, and one byte short of the old
	// file's length: a nearly complete file must not replace the old one either.
	for (const size_t after : {size_t(0), size_t(1), old.size() / 2, old.size() - 1}) {
		set_save_write_fault(ENOSPC, after);
		testing::internal::CaptureStderr();
		// An EXPECT, not an ASSERT: the test must go on to end the capture and clear the fault,
		// which would otherwise reach later writes.
		EXPECT_NE(file.Write(savedtest::GameAt(2)), B_OK) << after;
		const std::string said = testing::internal::GetCapturedStderr();
		set_save_write_fault(0);
		EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
		EXPECT_EQ(ReadAll(SavedPath()), old) << after;
		EXPECT_TRUE(Leftovers(fFolder).empty()) << after;
		SavedGame read;
		ASSERT_EQ(file.Read(&read), B_OK);
		EXPECT_TRUE(read == savedtest::GameAt(1));
	}
	EXPECT_EQ(file.Write(savedtest::GameAt(2)), B_OK) << "once there is room again";
}

TEST_F(SavedGameFileTest, WithoutAStateFolderNothingIsWrittenAnywhere)
{
	const SavedGameFile file{std::string()};
	SavedGame game;
	EXPECT_EQ(file.Read(&game), B_ENTRY_NOT_FOUND);
	testing::internal::CaptureStderr();
	EXPECT_NE(file.Write(Example()), B_OK);
	EXPECT_NE(testing::internal::GetCapturedStderr().find("no state folder"), std::string::npos);
	// A bare file name is relative, so this looks in the working directory, where a path joined to
	// no folder would end up.
	EXPECT_FALSE(fs::exists(SavedGameFile::kFileName));
}

// Killed at random moments while it saves step after step, the next start finds the game of
// the last step whose save was over, or of the step being saved when its file was already in
// place; never anything torn, never an older step. The killed game's claim goes with it.
TEST_F(SavedGameFileTest, KilledAtRandomMomentsTheNextStartFindsTheLastCompletedStep)
{
	// Seeded afresh on each run, so the kills fall at different moments from run to run.
	std::mt19937 random(std::random_device{}());
	int inFlight = 0;
	for (int round = 0; round < 100; round++) {
		// Each round a game of its own, from its first step.
		std::error_code ignored;
		// Without this, a child killed before its first save would leave the previous round's game
		// to be found, and the case of no file below could not be told apart.
		fs::remove(SavedPath(), ignored);
		ChildProcess game({SKELVANE_SAVED_GAME_CHURN, fFolder.string()});
		ASSERT_TRUE(game.Started());
		std::string line;
		// The child says "ready" only once it holds the claim, so the kill lands while it is
		// saving, not while it is starting.
		ASSERT_TRUE(game.ReadLine(&line, kDeadline));
		ASSERT_EQ(line, "ready");
		// Where the kill lands: a moment chosen at random, not a wait for anything.
		std::this_thread::sleep_for(
		    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
		game.Kill();
		// -1 stands for an end by the kill. A child that had given up by itself, with 3 for a
		// failed claim or 4 for a failed save, fails here.
		ASSERT_EQ(game.Wait(kDeadline), -1);
		std::string output;
		ASSERT_TRUE(game.ReadToEnd(&output, kDeadline));
		std::istringstream lines(output);
		uint32_t last = 0;
		// Takes the last number printed: "1\n2\n3\n" gives 3. With no number at all, last stays 0.
		for (uint32_t n = 0; lines >> n;)
			last = n;

		// Lives for one round only: its claim ends with the loop body, also on continue, so the
		// next child can claim the folder.
		SavedGameFile next(fFolder.string());
		ASSERT_EQ(next.Claim(), B_OK) << "round " << round << ": the claim outlived its game";
		SavedGame read;
		const status_t status = next.Read(&read);
		// Killed before step 1 was in place: no file is the right answer, but only when no step
		// was reported.
		if (last == 0 && status == B_ENTRY_NOT_FOUND)
			continue;
		ASSERT_EQ(status, B_OK) << "round " << round << ":\n" << ReadAll(SavedPath());
		const bool atLast = read == savedtest::GameAt(last);
		// A number is printed after its save returns, so the file can be ahead of the output by
		// one step at most: if 7 was printed last, it holds 7 or 8.
		const bool atNext = read == savedtest::GameAt(last + 1);
		ASSERT_TRUE(atLast || atNext) << "round " << round << ", last step " << last << ":\n"
		                              << ReadAll(SavedPath());
		inFlight += atNext ? 1 : 0;
		// Has to come after the Claim above, which does the clearing.
		EXPECT_TRUE(Leftovers(fFolder).empty()) << "the claim clears what a killed save left";
	}
	// Recorded, not checked: how often a kill falls between a save and its printed number depends
	// on timing, and 0 is no failure.
	RecordProperty("rounds that found the step in flight", inFlight);
}

} // namespace
