// A fresh folder laid out as the user's (…/Vorlund/Skelvane), for tests of the game's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace testfiles {

std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);
// The names in the folder but the kept ones: a save must leave no temporary file behind.
std::vector<std::string> Leftovers(const std::filesystem::path& folder,
                                   std::initializer_list<const char*> kept);

} // namespace testfiles

// The root is made afresh for each test and removed after it with everything in it, even a
// folder a test made unreadable; the save's write fault is turned off again.
class FileFolderTest : public testing::Test {
protected:
	explicit FileFolderTest(const char* prefix) : fPrefix(prefix) {}

	void SetUp() override;
	void TearDown() override;

	std::filesystem::path fRoot;
	std::filesystem::path fFolder;

private:
	std::string fPrefix;
};
