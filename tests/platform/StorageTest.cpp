// Directories and the settings folder by the XDG rules.
#include <Storage.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class StorageTest : public testing::Test {
protected:
	void SetUp() override
	{
		fRoot = fs::temp_directory_path()
		        / ("skelvane-storage-" + std::to_string(::getpid()) + "-"
		           + testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(fRoot);
		fs::create_directories(fRoot);
		const char* config = std::getenv("XDG_CONFIG_HOME");
		const char* home = std::getenv("HOME");
		fSavedConfig = config ? config : "";
		fHadConfig = config != nullptr;
		fSavedHome = home ? home : "";
	}
	void TearDown() override
	{
		if (fHadConfig)
			setenv("XDG_CONFIG_HOME", fSavedConfig.c_str(), 1);
		else
			unsetenv("XDG_CONFIG_HOME");
		setenv("HOME", fSavedHome.c_str(), 1);
		fs::remove_all(fRoot);
	}

	fs::path fRoot;
	std::string fSavedConfig;
	std::string fSavedHome;
	bool fHadConfig = false;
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
	EXPECT_NE(create_directory((file / "below").c_str(), 0755), B_OK);
}

TEST_F(StorageTest, SettingsFolderFollowsTheXdgRules)
{
	const fs::path home = fRoot / "home";
	fs::create_directories(home);
	setenv("HOME", home.c_str(), 1);

	const std::string xdg = (fRoot / "xdg").string();
	struct Case {
		const char* config; // nullptr: unset
		fs::path expected;
	} cases[] = {
	    {xdg.c_str(), fRoot / "xdg"},
	    {"relative/ignored", home / ".config"},
	    {"", home / ".config"},
	    {nullptr, home / ".config"},
	};
	for (const Case& c : cases) {
		if (c.config)
			setenv("XDG_CONFIG_HOME", c.config, 1);
		else
			unsetenv("XDG_CONFIG_HOME");
		std::string path;
		ASSERT_EQ(find_settings_directory(&path), B_OK);
		EXPECT_EQ(fs::path(path), c.expected) << (c.config ? c.config : "(unset)");
		EXPECT_TRUE(fs::is_directory(path));
	}
	struct stat info;
	ASSERT_EQ(stat((home / ".config").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0700u) << "a missing base folder is private";
}

} // namespace
