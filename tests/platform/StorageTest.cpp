// Directories and the settings and state folders by the XDG rules.
#include <Storage.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and puts the environment variables back afterwards,
// so that a test which changes HOME or an XDG variable does not affect later tests in the same
// process.
class StorageTest : public testing::Test {
protected:
	void SetUp() override
	{
		// The process id keeps parallel runs apart and the test name keeps the tests of one run
		// apart. The folder is removed before it is made, since a leftover under the same name
		// would upset the tests that count directory entries.
		fRoot = fs::temp_directory_path()
		        / ("skelvane-storage-" + std::to_string(::getpid()) + "-"
		           + testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(fRoot);
		fs::create_directories(fRoot);
		for (const char* name : kVariables) {
			const char* value = std::getenv(name);
			// The flag tells an unset variable from one set to the empty string, which the saved
			// text alone cannot. TearDown needs it to choose between setenv and unsetenv.
			fSaved.emplace_back(value != nullptr, value ? value : "");
		}
	}
	void TearDown() override
	{
		for (size_t i = 0; i < std::size(kVariables); i++) {
			if (fSaved[i].first)
				setenv(kVariables[i], fSaved[i].second.c_str(), 1);
			else
				unsetenv(kVariables[i]);
		}
		fs::remove_all(fRoot);
	}

	// Entry i of fSaved belongs to entry i here; SetUp and TearDown both walk this array in order.
	static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"};
	fs::path fRoot;
	std::vector<std::pair<bool, std::string>> fSaved;
};

TEST_F(StorageTest, CreateDirectoryMakesEveryMissingParent)
{
	const fs::path deep = fRoot / "a" / "b" / "c";
	ASSERT_EQ(create_directory(deep.c_str(), 0755), B_OK);
	EXPECT_TRUE(fs::is_directory(deep));
	EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK) << "an existing directory is fine";
}

TEST_F(StorageTest, CreateDirectoryFailsWhereAFileStands)
{
	const fs::path file = fRoot / "file";
	std::FILE* f = std::fopen(file.c_str(), "w");
	ASSERT_NE(f, nullptr);
	std::fclose(f);
	// The parent of "below" is a regular file, so no directory can be made there.
	EXPECT_NE(create_directory((file / "below").c_str(), 0755), B_OK);
}

// The settings and the state folder follow the same rules, each with its own variable.
TEST_F(StorageTest, SettingsAndStateFoldersFollowTheXdgRules)
{
	const fs::path home = fRoot / "home";
	fs::create_directories(home);
	// With HOME inside the test's folder the fallback folders are created there too, and TearDown
	// removes them with the rest.
	setenv("HOME", home.c_str(), 1);

	struct Folder {
		const char* variable;
		fs::path fallback;
		status_t (*find)(std::string*);
	} folders[] = {
	    {"XDG_CONFIG_HOME", home / ".config", find_settings_directory},
	    {"XDG_STATE_HOME", home / ".local" / "state", find_state_directory},
	};
	const std::string xdg = (fRoot / "xdg").string();
	// Only an absolute path counts. A relative, an empty and an unset variable all lead to the
	// fallback below HOME.
	struct Case {
		const char* value; // nullptr: unset
		bool useFallback;
	} cases[] = {
	    {xdg.c_str(), false},
	    {"relative/ignored", true},
	    {"", true},
	    {nullptr, true},
	};
	for (const Folder& folder : folders) {
		for (const Case& c : cases) {
			if (c.value)
				setenv(folder.variable, c.value, 1);
			else
				unsetenv(folder.variable);
			std::string path;
			ASSERT_EQ(folder.find(&path), B_OK);
			EXPECT_EQ(fs::path(path), c.useFallback ? folder.fallback : fs::path(xdg))
			    << folder.variable << "=" << (c.value ? c.value : "(unset)");
			EXPECT_TRUE(fs::is_directory(path));
		}
		// The fallback exists by now because the last three cases each asked for it.
		struct stat info;
		ASSERT_EQ(stat(folder.fallback.c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 0777, 0700u) << "a missing base folder is private";
	}
}

std::string Contents(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

// What a bounded read answers for each kind of path; none of them blocks or grows without end.
TEST_F(StorageTest, ReadRegularFileTakesOnlyRegularFilesUpToTheLimit)
{
	const fs::path small = fRoot / "small";
	std::ofstream(small) << "12345";
	const fs::path fifo = fRoot / "fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
	// The limit is inclusive: five bytes pass with a limit of 5, and with 4 the call fails instead
	// of returning a shortened text. A plain open of a FIFO without a writer would block, and
	// /dev/zero has no end.
	struct Case {
		fs::path path;
		size_t limit;
		status_t status;
	} cases[] = {
	    {small, 5, B_OK},      {small, 4, B_BAD_VALUE}, {fRoot / "missing", 5, B_ENTRY_NOT_FOUND},
	    {fifo, 5, B_BAD_TYPE}, {fRoot, 5, B_BAD_TYPE},  {"/dev/zero", 5, B_BAD_TYPE},
	};
	for (const Case& c : cases) {
		// A marker text shows that a failed read leaves the caller's string alone.
		std::string contents = "untouched";
		EXPECT_EQ(read_regular_file(c.path.c_str(), c.limit, &contents), c.status) << c.path;
		EXPECT_EQ(contents, c.status == B_OK ? "12345" : "untouched") << c.path;
	}
}

TEST_F(StorageTest, SaveFileSafelyReplacesTheFileAndLeavesNothingElse)
{
	const fs::path file = fRoot / "table";
	ASSERT_EQ(save_file_safely(file.c_str(), "first"), B_OK);
	struct stat info;
	ASSERT_EQ(stat(file.c_str(), &info), 0);
	// umask can only be read by setting it, so it is put back at once. With a mask of 022 the
	// expected mode is 0664 & ~022 = 0644.
	const mode_t mask = umask(0);
	umask(mask);
	EXPECT_EQ(info.st_mode & 0777, 0664u & ~mask);
	ASSERT_EQ(save_file_safely(file.c_str(), "second"), B_OK);
	EXPECT_EQ(Contents(file), "second");
	EXPECT_EQ(std::distance(fs::directory_iterator(fRoot), fs::directory_iterator()), 1);
}

// A rename that cannot happen (a folder in the way) and a write that fails: the old state
// stays, the errno comes back, no temporary file is left.
TEST_F(StorageTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
	const fs::path folder = fRoot / "folder";
	fs::create_directories(folder / "inside");
	int error = 0;
	EXPECT_EQ(save_file_safely(folder.c_str(), "x", &error), B_ERROR);
	EXPECT_EQ(error, EISDIR);
	EXPECT_TRUE(fs::is_directory(folder / "inside"));

	const fs::path file = fRoot / "table";
	ASSERT_EQ(save_file_safely(file.c_str(), "old"), B_OK);
	// The fault is set only after "old" has been saved and is cleared right after the one save
	// that should meet it.
	set_save_write_fault(EIO, 1);
	EXPECT_EQ(save_file_safely(file.c_str(), "new contents", &error), B_ERROR);
	set_save_write_fault(0);
	EXPECT_EQ(error, EIO);
	EXPECT_EQ(Contents(file), "old");
	// The two entries are "folder" and "table"; a leftover temporary file would make three.
	EXPECT_EQ(std::distance(fs::directory_iterator(fRoot), fs::directory_iterator()), 2);
}

// The temporary files of saves whose process is gone are removed; those of a live process and
// every other file stay.
TEST_F(StorageTest, AbandonedSavesOfGoneProcessesAreRemoved)
{
	pid_t gone = 0;
	char* const argv[] = {const_cast<char*>("true"), nullptr};
	ASSERT_EQ(posix_spawnp(&gone, "true", nullptr, nullptr, argv, environ), 0);
	// Reaping the child matters: until then it is a zombie and its process id still exists.
	ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
	const std::string dead = "table.tmp-" + std::to_string(gone) + "-3";
	const std::string alive = "table.tmp-" + std::to_string(getpid()) + "-0";
	// Only the first name qualifies. The others have a live process id, no temporary suffix, no
	// number where the process id belongs, or another file's name in front, so the expected count
	// is 1.
	for (const std::string& name : {dead, alive, std::string("table"), std::string("table.tmp-x-1"),
	                                "other.tmp-" + std::to_string(gone) + "-1"})
		std::ofstream(fRoot / name) << "x";
	EXPECT_EQ(remove_abandoned_saves((fRoot / "table").c_str()), 1);
	EXPECT_FALSE(fs::exists(fRoot / dead));
	EXPECT_TRUE(fs::exists(fRoot / alive));
	EXPECT_TRUE(fs::exists(fRoot / "table"));
	EXPECT_TRUE(fs::exists(fRoot / "table.tmp-x-1"));
	EXPECT_TRUE(fs::exists(fRoot / ("other.tmp-" + std::to_string(gone) + "-1")));
}

} // namespace
