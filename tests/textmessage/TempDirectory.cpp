// A fresh directory for one test's files.
#include "TempDirectory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

// Creates a uniquely named directory under TMPDIR, or under /tmp when that is unset or empty, and
// deletes its whole tree on destruction; the static helpers read and write whole files.
TempDirectory::TempDirectory()
{
	const char* base = getenv("TMPDIR");
	std::string pattern =
	    std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/textmessage-XXXXXX";
	// mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	if (mkdtemp(buffer.data()) == nullptr)
		throw std::runtime_error("mkdtemp failed for " + pattern);
	fPath = buffer.data();
}

TempDirectory::~TempDirectory()
{
	// With an error code remove_all reports a file system failure without throwing.
	std::error_code ignored;
	std::filesystem::remove_all(fPath, ignored);
}

std::string TempDirectory::ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

void TempDirectory::WriteAll(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), std::streamsize(bytes.size()));
}
