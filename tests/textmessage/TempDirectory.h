// A fresh directory for one test's files, removed with everything in it afterwards.
#pragma once

#include <string>

class TempDirectory {
public:
	TempDirectory();
	~TempDirectory();
	TempDirectory(const TempDirectory&) = delete;
	TempDirectory& operator=(const TempDirectory&) = delete;

	const std::string& Path() const { return fPath; }
	std::string File(const std::string& name) const { return fPath + "/" + name; }

	static std::string ReadAll(const std::string& path);
	static void WriteAll(const std::string& path, const std::string& bytes);

private:
	std::string fPath;
};
