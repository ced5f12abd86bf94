// Folders and whole-file reads and writes for the tests of the game's files.
#include "FileFolderTest.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "Storage.h"

namespace fs = std::filesystem;

namespace testfiles {

// Gives each test a temporary root of its own and removes it afterwards, with helpers that copy
// whole files as raw bytes and list unexpected names. SetUp only composes the inner folder's path
// and does not create it on disk.
std::string ReadAll(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> Leftovers(const fs::path& folder, std::initializer_list<const char*> kept)
{
	std::vector<std::string> found;
	for (const auto& entry : fs::directory_iterator(folder)) {
		const std::string name = entry.path().filename().string();
		bool keep = false;
		for (const char* k : kept)
			keep = keep || name == k;
		if (!keep)
			found.push_back(name);
	}
	return found;
}

} // namespace testfiles

void FileFolderTest::SetUp()
{
	std::string pattern = (fs::temp_directory_path() / (fPrefix + "-XXXXXX")).string();
	// mkdtemp replaces the X's in place, so afterwards the pattern holds the real path.
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	fRoot = pattern;
	fFolder = fRoot / "Vorlund" / "Skelvane";
}

void FileFolderTest::TearDown()
{
	set_save_write_fault(0);
	std::error_code ignored;
	// Without owner rights remove_all could not empty the folder; a folder that does not exist
	// merely sets the ignored error.
	fs::permissions(fFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
	fs::remove_all(fRoot, ignored);
}
