// The high-score file against the faults that used to lose it: a full disk, a kill in the middle
// of a save, files that are not files, line breaks and huge names, two games saving at once.
// Each is checked by reading the file back.
#include "HighScoreFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "FileFolderTest.h"
#include "SaverTables.h"
#include "Storage.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadAll;
using testfiles::WriteAll;
using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr auto kDeadline = 20s;

class HighScoreFileTest : public FileFolderTest {
protected:
	HighScoreFileTest() : FileFolderTest("highscores") {}

	std::vector<std::string> Leftovers(const fs::path& folder) const
	{
		return testfiles::Leftovers(folder, {HighScoreFile::kFileName, "HighScores.lock"});
	}

	HighScoreFile File() const { return HighScoreFile(fFolder.string()); }
	fs::path TablePath() const { return fFolder / HighScoreFile::kFileName; }

	void WriteTable(int which)
	{
		HighScoreNames names;
		HighScoreScores scores;
		saver::Table(which, &names, &scores);
		ASSERT_EQ(File().Write(names, scores), B_OK);
	}

	status_t InsertRow(const std::string& name, int32 cash, HighScoreFile::Report* report = nullptr)
	{
		HighScoreNames names;
		HighScoreScores scores{};
		return File().Update(
		    &names, &scores,
		    [&](HighScoreNames* n, HighScoreScores* s) { HighScoreFile::Insert(n, s, name, cash); },
		    report);
	}
};

TEST_F(HighScoreFileTest, TheFolderIsMadeWithItsParentsAndTheRecordIsExact)
{
	HighScoreNames names = {"Ann", "", "Bo b", "", "Cy"};
	HighScoreScores scores = {900, 800, -7, 0, 2147483647};
	ASSERT_EQ(File().Write(names, scores), B_OK);
	struct stat info;
	ASSERT_EQ(stat(fFolder.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777 & ~0022u, 0755u & ~0022u);
	// The text form keeps a field's values together: the five names, then the five scores.
	EXPECT_EQ(ReadAll(TablePath()), "what = 0\n"
	                                "string Name = Ann\n"
	                                "string Name = \n"
	                                "string Name = Bo b\n"
	                                "string Name = \n"
	                                "string Name = Cy\n"
	                                "int32 Score = 900\n"
	                                "int32 Score = 800\n"
	                                "int32 Score = -7\n"
	                                "int32 Score = 0\n"
	                                "int32 Score = 2147483647\n");
	// Read back best first, as the table is shown; rows of equal score keep their order.
	HighScoreNames read;
	HighScoreScores readScores;
	ASSERT_EQ(File().Read(&read, &readScores), B_OK);
	EXPECT_EQ(read, (HighScoreNames{"Cy", "Ann", "", "", "Bo b"}));
	EXPECT_EQ(readScores, (HighScoreScores{2147483647, 900, 800, 0, -7}));
	EXPECT_TRUE(Leftovers(fFolder).empty());
}

// The insertion rule on its own: a tie goes above, the last row drops out, a cash below every
// row changes nothing.
TEST_F(HighScoreFileTest, InsertPlacesATieAboveAndDropsTheLastRow)
{
	struct Case {
		int32 cash;
		HighScoreNames names;
		HighScoreScores scores;
	} cases[] = {
	    {900, {"new", "a", "b", "c", "d"}, {900, 900, 700, 500, 300}},
	    {700, {"a", "new", "b", "c", "d"}, {900, 700, 700, 500, 300}},
	    {300, {"a", "b", "c", "new", "d"}, {900, 700, 500, 300, 300}},
	    {101, {"a", "b", "c", "d", "new"}, {900, 700, 500, 300, 101}},
	    {100, {"a", "b", "c", "d", "new"}, {900, 700, 500, 300, 100}},
	    {99, {"a", "b", "c", "d", "e"}, {900, 700, 500, 300, 100}},
	    {-5, {"a", "b", "c", "d", "e"}, {900, 700, 500, 300, 100}},
	};
	for (const Case& c : cases) {
		HighScoreNames names = {"a", "b", "c", "d", "e"};
		HighScoreScores scores = {900, 700, 500, 300, 100};
		HighScoreFile::Insert(&names, &scores, "new", c.cash);
		EXPECT_EQ(names, c.names) << c.cash;
		EXPECT_EQ(scores, c.scores) << c.cash;
	}
}

// Through the real write path: the seam answers ENOSPC at the first byte or in mid-file.
TEST_F(HighScoreFileTest, ASaveThatRunsOutOfSpaceKeepsTheOldFile)
{
	WriteTable(0);
	const std::string old = ReadAll(TablePath());
	for (const size_t after : {size_t(0), size_t(1), old.size() / 2}) {
		set_save_write_fault(ENOSPC, after);
		testing::internal::CaptureStderr();
		EXPECT_NE(InsertRow("late", 99999), B_OK) << after;
		const std::string said = testing::internal::GetCapturedStderr();
		set_save_write_fault(0);
		EXPECT_EQ(ReadAll(TablePath()), old) << after;
		EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
		EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
		EXPECT_TRUE(Leftovers(fFolder).empty()) << after;
	}
	EXPECT_EQ(InsertRow("late", 99999), B_OK) << "the next save goes through";
}

// A real small disk, where the machine lets a test mount one (the helper mounts it in a mount
// namespace of its own, so nothing outside sees it).
TEST_F(HighScoreFileTest, ASaveOnAFullTmpfsKeepsTheOldFile)
{
	fs::create_directories(fFolder);
	ChildProcess saver({SKELVANE_SAVER, "full-disk", fFolder.string()});
	ASSERT_TRUE(saver.Started());
	std::string output;
	ASSERT_TRUE(saver.ReadToEnd(&output, kDeadline));
	const int status = saver.Wait(kDeadline);
	if (status == 77)
		GTEST_SKIP() << "no tmpfs can be mounted here; the fault seam covers a full disk";
	ASSERT_EQ(status, 0) << "the save on a full disk did not fail as it should";
	EXPECT_EQ(output, saver::TableText(0));
}

// Killed at random moments while it saves by turns, the file always holds one of the two
// tables, whole.
TEST_F(HighScoreFileTest, SaverKilledAtRandomPointsLeavesAWholeTable)
{
	WriteTable(0);
	const std::string tables[] = {saver::TableText(0), saver::TableText(1)};
	// The moments are drawn from a seed told on failure; SKELVANE_TEST_SEED draws them again.
	const char* given = std::getenv("SKELVANE_TEST_SEED");
	const uint32 seed = given != nullptr ? uint32(std::strtoul(given, nullptr, 10))
	                                     : uint32(std::random_device{}());
	SCOPED_TRACE("kill moments drawn with SKELVANE_TEST_SEED=" + std::to_string(seed));
	RecordProperty("seed", std::to_string(seed));
	std::mt19937 random(seed);
	int sawNew = 0;
	int insideASave = 0;
	for (int round = 0; round < 100; round++) {
		ChildProcess saver({SKELVANE_SAVER, "churn", fFolder.string()});
		ASSERT_TRUE(saver.Started());
		std::string line;
		ASSERT_TRUE(saver.ReadLine(&line, kDeadline));
		ASSERT_EQ(line, "ready");
		// Where the kill lands: a moment chosen at random, not a wait for anything.
		std::this_thread::sleep_for(
		    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
		saver.Kill();
		ASSERT_EQ(saver.Wait(kDeadline), -1);
		const std::string now = ReadAll(TablePath());
		ASSERT_TRUE(now == tables[0] || now == tables[1])
		    << "round " << round << ": " << now.size() << " bytes:\n"
		    << now.substr(0, 300);
		sawNew += now == tables[1] ? 1 : 0;
		// A temporary file left behind: the kill came in the middle of a save. The next save
		// clears it away.
		insideASave += Leftovers(fFolder).empty() ? 0 : 1;
		HighScoreNames names;
		HighScoreScores scores;
		ASSERT_EQ(File().Read(&names, &scores), B_OK);
	}
	ASSERT_EQ(InsertRow("after", 1), B_OK);
	EXPECT_TRUE(Leftovers(fFolder).empty()) << "a killed save's temporary file was left";
	RecordProperty("rounds ending on the new table", sawNew);
	RecordProperty("rounds killed inside a save", insideASave);
}

// Two games ending together, each having read the table before the other saved: both rows are
// kept, because each save reads the file again under the lock.
TEST_F(HighScoreFileTest, TwoRacingSavesFromTwoProcessesKeepBothRows)
{
	for (int round = 0; round < 10; round++) {
		fs::remove_all(fFolder);
		WriteTable(0);
		ChildProcess first({SKELVANE_SAVER, "race", fFolder.string(), "first", "70000"});
		ChildProcess second({SKELVANE_SAVER, "race", fFolder.string(), "second", "60000"});
		std::string line;
		ASSERT_TRUE(first.ReadLine(&line, kDeadline) && line == "ready");
		ASSERT_TRUE(second.ReadLine(&line, kDeadline) && line == "ready");
		ASSERT_TRUE(first.Write("g") && second.Write("g"));
		ASSERT_EQ(first.Wait(kDeadline), 0);
		ASSERT_EQ(second.Wait(kDeadline), 0);

		HighScoreNames names;
		HighScoreScores scores;
		ASSERT_EQ(File().Read(&names, &scores), B_OK);
		EXPECT_EQ(names[0], "first") << "round " << round;
		EXPECT_EQ(scores[0], 70000);
		EXPECT_EQ(names[1], "second") << "round " << round;
		EXPECT_EQ(scores[1], 60000);
		EXPECT_EQ(scores[2], 50000);
		EXPECT_TRUE(Leftovers(fFolder).empty());
	}
}

// A game stopped in the middle of its save, lock held, its table written but not yet in place:
// another game saves without the lock after a while, and when the stopped one goes on it finds
// the file changed, reads it again and inserts again. Neither row is lost.
TEST_F(HighScoreFileTest, ASaverStoppedBeforeItsRenameLosesNoRowOfTheOneThatSavedMeanwhile)
{
	WriteTable(0);
	ChildProcess stalled({SKELVANE_SAVER, "stalled", fFolder.string(), "stalled", "70000"});
	std::string line;
	ASSERT_TRUE(stalled.ReadLine(&line, kDeadline) && line == "ready");
	ASSERT_TRUE(stalled.WaitStopped(kDeadline)) << "the saver did not stop in its save";
	ChildProcess other({SKELVANE_SAVER, "race", fFolder.string(), "other", "60000"});
	ASSERT_TRUE(other.ReadLine(&line, kDeadline) && line == "ready");
	ASSERT_TRUE(other.Write("g"));
	EXPECT_EQ(other.Wait(kDeadline), 0) << "the save waited on the stopped game for good";
	stalled.Continue();
	ASSERT_EQ(stalled.Wait(kDeadline), 0);

	HighScoreNames names;
	HighScoreScores scores;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names[0], "stalled");
	EXPECT_EQ(scores[0], 70000);
	EXPECT_EQ(names[1], "other");
	EXPECT_EQ(scores[1], 60000);
	EXPECT_EQ(scores[2], 50000);
	EXPECT_TRUE(Leftovers(fFolder).empty());
}

// The order of a save's steps: the new file's bytes are synced before it is renamed into
// place, and the folder after, so that a crash never puts an empty or older table in place.
TEST_F(HighScoreFileTest, ASaveSyncsTheNewFileBeforeTheRenameAndTheFolderAfter)
{
	WriteTable(0);
	std::vector<std::string> steps;
	set_save_trace([&](const char* step) { steps.push_back(step); });
	const status_t saved = InsertRow("x", 1);
	set_save_trace(nullptr);
	ASSERT_EQ(saved, B_OK);
	EXPECT_EQ(steps, (std::vector<std::string>{"create", "write", "sync file", "close", "check",
	                                           "rename", "sync folder"}));
}

// Links planted where the game makes its files: the lock file and the new table are never made
// through them, and what they point at is never created or written.
TEST_F(HighScoreFileTest, ALinkAtTheLockOrTheNewFilesNameIsNeverFollowed)
{
	WriteTable(0);
	const fs::path target = fRoot / "target-of-the-link";
	fs::create_symlink(target, fFolder / "HighScores.lock");
	testing::internal::CaptureStderr();
	EXPECT_EQ(InsertRow("linked", 99999), B_OK);
	const std::string said = testing::internal::GetCapturedStderr();
	EXPECT_FALSE(fs::exists(target)) << "the lock was made through the link";
	EXPECT_NE(said.find("lock"), std::string::npos) << said;
	HighScoreNames names;
	HighScoreScores scores;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names[0], "linked");
	EXPECT_TRUE(fs::is_symlink(fFolder / "HighScores.lock"));
}

// A lock that is never let go (a game stopped in the middle of its save) delays the save but
// does not stop it.
TEST_F(HighScoreFileTest, ALockHeldForeverDelaysTheSaveButDoesNotLoseIt)
{
	WriteTable(0);
	const int held = ::open((fFolder / "HighScores.lock").c_str(), O_RDWR | O_CREAT, 0664);
	ASSERT_GE(held, 0);
	ASSERT_EQ(::flock(held, LOCK_EX), 0);
	auto save = std::async(std::launch::async, [this] { return InsertRow("patient", 80000); });
	const bool ended = save.wait_for(kDeadline) == std::future_status::ready;
	::close(held);
	ASSERT_TRUE(ended) << "the save waited on the lock for good";
	EXPECT_EQ(save.get(), B_OK);
	HighScoreNames names;
	HighScoreScores scores;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names[0], "patient");
	EXPECT_EQ(scores[0], 80000);
}

std::string Describe(const fs::path& path)
{
	std::error_code error;
	const fs::file_status status = fs::symlink_status(path, error);
	std::string what = std::to_string(int(status.type()));
	if (fs::is_regular_file(status))
		what += ":" + ReadAll(path);
	if (fs::is_symlink(status))
		what += "->" + fs::read_symlink(path).string();
	return what;
}

// What is not a file at all: never read through, never saved over or moved, one line on
// standard error each time, and the save says why it failed.
struct NotAFileCase {
	const char* name;
	void (*make)(const fs::path& table);
};

void PrintTo(const NotAFileCase& c, std::ostream* out)
{
	*out << c.name;
}

class NotAFileTest : public HighScoreFileTest, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, IsShownEmptyAndNeverSavedOverOrMoved)
{
	fs::create_directories(fFolder);
	GetParam().make(TablePath());
	const std::string before = Describe(TablePath());

	HighScoreNames names;
	HighScoreScores scores;
	testing::internal::CaptureStderr();
	const status_t read = File().Read(&names, &scores);
	const std::string said = testing::internal::GetCapturedStderr();
	EXPECT_NE(read, B_OK);
	EXPECT_NE(read, B_ENTRY_NOT_FOUND);
	EXPECT_EQ(names, HighScoreNames{});
	EXPECT_EQ(scores, HighScoreScores{});
	EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
	EXPECT_NE(said.find(TablePath().string()), std::string::npos) << said;

	HighScoreFile::Report report;
	testing::internal::CaptureStderr();
	EXPECT_NE(File().ReadForGameOver(&names, &scores, &report), B_OK);
	EXPECT_NE(File().Update(
	              &names, &scores,
	              [](HighScoreNames* n, HighScoreScores* s) {
		              HighScoreFile::Insert(n, s, "winner", 123456);
	              },
	              &report),
	          B_OK);
	testing::internal::GetCapturedStderr();
	EXPECT_NE(report.reason.find("not a regular file"), std::string::npos) << report.reason;
	EXPECT_EQ(report.keptAs, "");
	EXPECT_EQ(names[0], "winner") << "the window still shows the row";
	EXPECT_EQ(Describe(TablePath()), before);
	EXPECT_TRUE(Leftovers(fFolder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotAFileTest,
    testing::Values(NotAFileCase{"Fifo",
                                 [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
                    NotAFileCase{"EndlessDevice",
                                 [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
                    NotAFileCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }}),
    [](const testing::TestParamInfo<NotAFileCase>& info) { return info.param.name; });

// A regular file that is not a whole table: the read says so and gives no rows; the save sets
// it aside, byte for byte, under a name of its own, and starts a new table.
struct DamagedCase {
	const char* name;
	std::string bytes;
};

std::string RandomBytes(size_t count)
{
	std::mt19937 random(4096);
	std::string bytes(count, '\0');
	for (char& c : bytes)
		c = char(random());
	return bytes;
}

const std::string kTable = saver::TableText(0);

const DamagedCase kDamaged[] = {
    {"PlainText", "Dear diary,\nthe scores today were good.\n"},
    {"RandomBytes", RandomBytes(4096)},
    {"Empty", ""},
    {"OnlyBlankLines", "\n\n \n"},
    {"CutShort", kTable.substr(0, kTable.size() - 3)},
    {"NoLastLineEnd", kTable.substr(0, kTable.size() - 1)},
    {"OtherWhat", "what = 7\nstring Name = Ann\nint32 Score = 5\n"},
    {"WhatNotANumber", "what = zero\nstring Name = Ann\nint32 Score = 5\n"},
    {"ScoreAsString", "what = 0\nstring Name = Ann\nstring Score = 5\n"},
    {"ScoreAsInt64", "what = 0\nstring Name = Ann\nint64 Score = 5\n"},
    {"NameAsInt32", "what = 0\nint32 Name = 5\nint32 Score = 5\n"},
    {"ScoreNotANumber", "what = 0\nstring Name = Ann\nint32 Score = lots\n"},
    {"ScoreBeyondInt32", "what = 0\nstring Name = Ann\nint32 Score = 2147483648\n"},
    {"OtherField", "what = 0\nstring Name = Ann\nint32 Score = 5\nbool Cheat = True\n"},
    {"UnclosedBlock", "what = 0\nBMessage Old = {\n\twhat = 0\n\tstring Name = Ann\n"},
    {"StrayClosingBrace", "what = 0\nstring Name = Ann\n}\nint32 Score = 5\n"},
    {"NulByte", "what = 0\nstring Name = A\0n\nint32 Score = 5\n"s},
    {"LargerThanOneMebibyte", kTable + std::string(HighScoreFile::kMaxFileSize, '\n')},
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
	*out << c.name;
}

class DamagedFileTest : public HighScoreFileTest,
                        public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsSetAsideWholeAndANewTableIsStarted)
{
	fs::create_directories(fFolder);
	WriteAll(TablePath(), GetParam().bytes);

	HighScoreNames names;
	HighScoreScores scores;
	testing::internal::CaptureStderr();
	EXPECT_NE(File().Read(&names, &scores), B_OK);
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(names, HighScoreNames{});
	EXPECT_EQ(ReadAll(TablePath()), GetParam().bytes) << "a read changed the file";

	HighScoreFile::Report report;
	testing::internal::CaptureStderr();
	ASSERT_EQ(File().Update(
	              &names, &scores,
	              [](HighScoreNames* n, HighScoreScores* s) {
		              HighScoreFile::Insert(n, s, "winner", 123456);
	              },
	              &report),
	          B_OK);
	const std::string said = testing::internal::GetCapturedStderr();
	const fs::path kept = fFolder / HighScoreFile::kSetAsideName;
	EXPECT_EQ(report.keptAs, kept.string());
	EXPECT_EQ(ReadAll(kept), GetParam().bytes);
	EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
	EXPECT_NE(said.find(kept.string()), std::string::npos) << said;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names, (HighScoreNames{"winner", "", "", "", ""}));
	EXPECT_EQ(scores, (HighScoreScores{123456, 0, 0, 0, 0}));
	EXPECT_EQ(Leftovers(fFolder), std::vector<std::string>{HighScoreFile::kSetAsideName});
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
	                         return info.param.name;
                         });

// A kept file is never replaced: the next one gets the next number. The game-over read sets
// it aside at once and saves a new, empty table.
TEST_F(HighScoreFileTest, ASecondUnreadableTableIsKeptUnderTheNextNumber)
{
	fs::create_directories(fFolder);
	const fs::path first = fFolder / HighScoreFile::kSetAsideName;
	const fs::path second = first.string() + ".2";
	WriteAll(first, "kept before");
	WriteAll(TablePath(), "second damaged table");
	HighScoreNames names;
	HighScoreScores scores;
	HighScoreFile::Report report;
	testing::internal::CaptureStderr();
	EXPECT_EQ(File().ReadForGameOver(&names, &scores, &report), B_OK);
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(report.keptAs, second.string());
	EXPECT_EQ(ReadAll(first), "kept before");
	EXPECT_EQ(ReadAll(second), "second damaged table");
	EXPECT_EQ(names, HighScoreNames{});
	EXPECT_EQ(ReadAll(TablePath()), HighScoreFile::RecordText(names, scores));
}

// A file the player may not read is set aside too, as it is. Root reads every file, so as root
// the save is made as an ordinary user, in a folder that user may write.
TEST_F(HighScoreFileTest, ATableWithoutReadPermissionIsSetAsideAsItIs)
{
	fs::create_directories(fFolder);
	WriteAll(TablePath(), kTable);
	fs::permissions(TablePath(), fs::perms::none);
	const bool asRoot = geteuid() == 0;
	if (asRoot) {
		ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
		ASSERT_EQ(chmod(fFolder.parent_path().c_str(), 0755), 0);
		ASSERT_EQ(chmod(fFolder.c_str(), 0777), 0);
		ASSERT_EQ(seteuid(65534), 0);
	}
	HighScoreFile::Report report;
	testing::internal::CaptureStderr();
	const status_t saved = InsertRow("winner", 1, &report);
	testing::internal::GetCapturedStderr();
	if (asRoot) {
		ASSERT_EQ(seteuid(0), 0);
	}
	EXPECT_EQ(saved, B_OK);
	const fs::path kept = fFolder / HighScoreFile::kSetAsideName;
	EXPECT_EQ(report.keptAs, kept.string());
	fs::permissions(kept, fs::perms::owner_read);
	EXPECT_EQ(ReadAll(kept), kTable);
}

// What the writer makes, give or take what a hand edit or another system does to it, is a
// table: it is read, best first, and saved over as usual.
TEST_F(HighScoreFileTest, TablesThatAreWholeAreReadBestFirst)
{
	struct Case {
		const char* name;
		std::string bytes;
		HighScoreNames names;
		HighScoreScores scores;
	} cases[] = {
	    {"NoRows", "what = 0\n", {}, {}},
	    {"BlankLinesAndIndentation",
	     "\nwhat = 0\n\n\tstring Name = Ann\n  int32 Score = 5\n\n",
	     {"Ann", "", "", "", ""},
	     {5, 0, 0, 0, 0}},
	    {"CrLf",
	     "what = 0\r\nstring Name = Ann\r\nint32 Score = 5\r\n",
	     {"Ann", "", "", "", ""},
	     {5, 0, 0, 0, 0}},
	    {"OutOfOrder",
	     "what = 0\nstring Name = Lo\nstring Name = Hi\nstring Name = Mid\nstring Name = Neg\n"
	     "int32 Score = 10\nint32 Score = 300\nint32 Score = 200\nint32 Score = -5\n",
	     {"Hi", "Mid", "Lo", "", "Neg"},
	     {300, 200, 10, 0, -5}},
	    {"TiesKeepTheirOrder",
	     "what = 0\nstring Name = B\nstring Name = A\nstring Name = C\n"
	     "int32 Score = 7\nint32 Score = 7\nint32 Score = 9\n",
	     {"C", "B", "A", "", ""},
	     {9, 7, 7, 0, 0}},
	    {"NegativeAndLimits",
	     "what = 0\nstring Name = a\nstring Name = b\n"
	     "int32 Score = -2147483648\nint32 Score = 2147483647\n",
	     {"b", "", "", "", "a"},
	     {2147483647, 0, 0, 0, -2147483648}},
	};
	fs::create_directories(fFolder);
	for (const Case& c : cases) {
		WriteAll(TablePath(), c.bytes);
		HighScoreNames names;
		HighScoreScores scores;
		testing::internal::CaptureStderr();
		EXPECT_EQ(File().Read(&names, &scores), B_OK) << c.name;
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
		EXPECT_EQ(names, c.names) << c.name;
		EXPECT_EQ(scores, c.scores) << c.name;
	}
	// The out-of-order table, saved with a new row, is saved best first.
	WriteAll(TablePath(), cases[3].bytes);
	ASSERT_EQ(InsertRow("New", 250), B_OK);
	HighScoreNames names;
	HighScoreScores scores;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(ReadAll(TablePath()),
	          HighScoreFile::RecordText({"Hi", "New", "Mid", "Lo", ""}, {300, 250, 200, 10, 0}));
	EXPECT_TRUE(Leftovers(fFolder).empty());
}

// A missing file is an empty table, and the first save makes it.
TEST_F(HighScoreFileTest, AMissingFileIsAnEmptyTableAndTheSaveMakesIt)
{
	HighScoreNames names;
	HighScoreScores scores;
	testing::internal::CaptureStderr();
	EXPECT_EQ(File().Read(&names, &scores), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	ASSERT_EQ(InsertRow("first", 10), B_OK);
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names[0], "first");
	EXPECT_EQ(scores[0], 10);
}

// Line breaks in a name are stored as blanks, so the file stays whole; a megabyte name is kept
// whole; both read back as saved.
TEST_F(HighScoreFileTest, NamesWithLineBreaksAndAMegabyteNameLoadBackAsSaved)
{
	const std::string huge(1000000, 'm');
	ASSERT_EQ(InsertRow("a\r\nb\nc\rd", 300), B_OK);
	ASSERT_EQ(InsertRow(huge, 200), B_OK);
	ASSERT_EQ(InsertRow("last\n", 100), B_OK);
	HighScoreNames names;
	HighScoreScores scores;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names[0], "a  b c d");
	EXPECT_EQ(names[1], huge);
	EXPECT_EQ(names[2], "last ");
	EXPECT_EQ(scores, (HighScoreScores{300, 200, 100, 0, 0}));
}

// Control characters typed into a name are stored and shown as blanks, as line breaks are;
// other characters, UTF-8 included, stay as typed.
TEST_F(HighScoreFileTest, ControlCharactersInANameBecomeBlanks)
{
	const std::pair<std::string, std::string> cases[] = {
	    {"a\x1b[31mb", "a [31mb"},
	    {"bell\a", "bell "},
	    {"del\x7f"
	     "e",
	     "del e"},
	    {"tab\there", "tab here"},
	    {"nul\0x"s, "nul x"},
	    {"c1\xc2\x9b"
	     "x",
	     "c1 x"},
	    {"caf\xc3\xa9", "caf\xc3\xa9"},
	    {"nb\xc2\xa0sp", "nb\xc2\xa0sp"},
	    {"crlf\r", "crlf"},
	};
	for (const auto& [typed, stored] : cases)
		EXPECT_EQ(HighScoreFile::CleanName(typed), stored) << typed;
	ASSERT_EQ(InsertRow("esc\x1b"
	                    "bel\a"
	                    "del\x7f",
	                    5),
	          B_OK);
	EXPECT_NE(ReadAll(TablePath()).find("string Name = esc bel del \n"), std::string::npos);
}

// A table whose text would pass the read limit is refused: saved, it would never load again.
TEST_F(HighScoreFileTest, ATableTooLargeToReadAgainIsNotSaved)
{
	WriteTable(0);
	const std::string old = ReadAll(TablePath());
	testing::internal::CaptureStderr();
	EXPECT_EQ(InsertRow(std::string(HighScoreFile::kMaxFileSize, 'x'), 99999), B_BAD_VALUE);
	EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
	EXPECT_EQ(ReadAll(TablePath()), old);
}

// A table copied from a system with CR LF line ends loads without the carriage returns, and
// the next save writes plain line ends.
TEST_F(HighScoreFileTest, ACrLfFileLoadsAndTheNextSaveSucceeds)
{
	fs::create_directories(fFolder);
	WriteAll(TablePath(), "what = 0\r\n"
	                      "string Name = Ann\r\n"
	                      "int32 Score = 900\r\n"
	                      "string Name = Bo\r\n"
	                      "int32 Score = 800\r\n");
	HighScoreNames names;
	HighScoreScores scores;
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names, (HighScoreNames{"Ann", "Bo", "", "", ""}));
	EXPECT_EQ(scores, (HighScoreScores{900, 800, 0, 0, 0}));
	ASSERT_EQ(InsertRow("Cy", 850), B_OK);
	EXPECT_EQ(ReadAll(TablePath()).find('\r'), std::string::npos);
	ASSERT_EQ(File().Read(&names, &scores), B_OK);
	EXPECT_EQ(names, (HighScoreNames{"Ann", "Cy", "Bo", "", ""}));
}

// The save keeps a mode the user gave the file.
TEST_F(HighScoreFileTest, ASaveKeepsTheFilesMode)
{
	WriteTable(0);
	fs::permissions(TablePath(), fs::perms(0600));
	ASSERT_EQ(InsertRow("x", 1), B_OK);
	struct stat info;
	ASSERT_EQ(stat(TablePath().c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A table its owner made read-only stays as it is: the safe save's rename must not replace
// what a write into the file would not change. Root writes any file, so as root the save is
// made as an ordinary user, in a folder that user may write.
TEST_F(HighScoreFileTest, AReadOnlyTableIsNotReplaced)
{
	WriteTable(0);
	const std::string before = ReadAll(TablePath());
	ASSERT_EQ(chmod(TablePath().c_str(), 0444), 0);
	const bool asRoot = geteuid() == 0;
	if (asRoot) {
		ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
		ASSERT_EQ(chmod(fFolder.parent_path().c_str(), 0755), 0);
		ASSERT_EQ(chmod(fFolder.c_str(), 0777), 0);
		ASSERT_EQ(seteuid(65534), 0);
	}
	testing::internal::CaptureStderr();
	const status_t saved = InsertRow("blocked", 999999);
	const std::string said = testing::internal::GetCapturedStderr();
	if (asRoot) {
		ASSERT_EQ(seteuid(0), 0);
	}
	EXPECT_NE(saved, B_OK);
	EXPECT_NE(said.find(std::strerror(EACCES)), std::string::npos) << said;
	EXPECT_EQ(ReadAll(TablePath()), before);
	EXPECT_TRUE(Leftovers(fFolder).empty());
}

// Sets an environment variable for as long as it lives; null unsets it.
class ScopedVariable {
public:
	ScopedVariable(const char* name, const char* value) : fName(name)
	{
		if (const char* old = std::getenv(name)) {
			fOld = old;
			fHad = true;
		}
		if (value != nullptr)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	~ScopedVariable()
	{
		if (fHad)
			setenv(fName, fOld.c_str(), 1);
		else
			unsetenv(fName);
	}
	ScopedVariable(const ScopedVariable&) = delete;
	ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
	const char* fName;
	std::string fOld;
	bool fHad = false;
};

// Without HOME there is no settings folder: the table reads empty and the save fails and says
// so, rather than put the file at the top of the file system.
TEST_F(HighScoreFileTest, WithoutASettingsFolderNothingIsWrittenAnywhere)
{
	const fs::path stray = "/HighScores";
	const fs::path strayLock = "/HighScores.lock";
	ASSERT_FALSE(fs::exists(stray));
	ASSERT_FALSE(fs::exists(strayLock));
	auto file = [] {
		ScopedVariable config("XDG_CONFIG_HOME", nullptr);
		ScopedVariable home("HOME", nullptr);
		return HighScoreFile();
	}();
	HighScoreNames names;
	HighScoreScores scores;
	EXPECT_EQ(file.Read(&names, &scores), B_ENTRY_NOT_FOUND);
	testing::internal::CaptureStderr();
	const status_t saved = file.Update(&names, &scores, [](HighScoreNames* n, HighScoreScores* s) {
		HighScoreFile::Insert(n, s, "nowhere", 10);
	});
	const std::string said = testing::internal::GetCapturedStderr();
	const bool strayMade = fs::exists(stray);
	const bool strayLockMade = fs::exists(strayLock);
	std::error_code ignored;
	fs::remove(stray, ignored);
	fs::remove(strayLock, ignored);
	EXPECT_NE(saved, B_OK);
	EXPECT_NE(said.find("no settings folder"), std::string::npos) << said;
	EXPECT_FALSE(strayMade);
	EXPECT_FALSE(strayLockMade);
	EXPECT_EQ(names[0], "nowhere") << "the window still shows the row";
}

} // namespace
