// What the program is asked on its command line, read before any display is opened.
#pragma once

#include <string>

#include "SupportDefs.h"

class CommandLine {
public:
	// B_OK, or B_BAD_VALUE with the reason in Problem(): an unknown option, or a seed that is
	// missing or not a whole number from 0 to 4294967295.
	status_t Parse(int argc, const char* const* argv);

	bool WantsHelp() const { return fHelp; }
	bool WantsVersion() const { return fVersion; }
	bool HasSeed() const { return fHasSeed; }
	unsigned Seed() const { return fSeed; }
	const std::string& Problem() const { return fProblem; }

	static std::string Usage();
	static std::string VersionLine();

private:
	status_t readSeed(const std::string& text);
	status_t refuse(const std::string& problem);

	bool fHelp = false;
	bool fVersion = false;
	bool fHasSeed = false;
	unsigned fSeed = 0;
	std::string fProblem;
};
