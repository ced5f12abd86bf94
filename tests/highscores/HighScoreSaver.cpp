// A separate process that saves high scores, for the tests that kill it, race two of it, or
// fill a small disk under it.
//   churn FOLDER             saves the two tables of SaverTables.h by turns until killed
//   race FOLDER NAME CASH    reads the table, says "ready", waits for a byte on its input,
//                            then inserts the row as a game over does
//   stalled FOLDER NAME CASH inserts the row, but stops itself (SIGSTOP) in its save just before
//                            it checks the file and renames its table into place, lock held
//   full-disk FOLDER         on a 64 KiB tmpfs of its own over FOLDER: a save that runs out of
//                            space; prints what the file holds afterwards (exit 77: no mount)
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "HighScoreFile.h"
#include "SaverTables.h"
#include "Storage.h"

namespace {

constexpr int kCannotMount = 77;

void SayReady()
{
	std::fputs("ready\n", stdout);
	std::fflush(stdout);
}

int Churn(const HighScoreFile& file)
{
	SayReady();
	for (int which = 1;; which = 1 - which) {
		HighScoreNames names;
		HighScoreScores scores;
		file.Update(&names, &scores,
		            [which](HighScoreNames* n, HighScoreScores* s) { saver::Table(which, n, s); });
	}
}

int Race(const HighScoreFile& file, const std::string& name, int32 cash)
{
	HighScoreNames names;
	HighScoreScores scores;
	file.Read(&names, &scores);
	SayReady();
	char go = 0;
	if (::read(STDIN_FILENO, &go, 1) != 1)
		return 2;
	const status_t status =
	    file.Update(&names, &scores, [&](HighScoreNames* n, HighScoreScores* s) {
		    HighScoreFile::Insert(n, s, name, cash);
	    });
	return status == B_OK ? 0 : 1;
}

// Only the first save stops: the one that read the file before another game saved.
int Stalled(const HighScoreFile& file, const std::string& name, int32 cash)
{
	bool stopped = false;
	set_save_trace([&](const char* step) {
		if (stopped || std::string(step) != "check")
			return;
		stopped = true;
		SayReady();
		::raise(SIGSTOP);
	});
	HighScoreNames names;
	HighScoreScores scores;
	const status_t status =
	    file.Update(&names, &scores, [&](HighScoreNames* n, HighScoreScores* s) {
		    HighScoreFile::Insert(n, s, name, cash);
	    });
	return status == B_OK ? 0 : 1;
}

// Fills what the old table leaves of the disk, then saves a table too large for the rest.
int FullDisk(const std::string& folder)
{
	if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)
	    || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
		return kCannotMount;
	const HighScoreFile file(folder);
	HighScoreNames names;
	HighScoreScores scores;
	saver::Table(0, &names, &scores);
	if (file.Write(names, scores) != B_OK)
		return 3;
	{
		std::ofstream filler(folder + "/filler", std::ios::binary);
		const std::string block(4096, 'f');
		while (filler.write(block.data(), std::streamsize(block.size())))
			filler.flush();
	}
	const status_t status = file.Update(&names, &scores, [](HighScoreNames* n, HighScoreScores* s) {
		HighScoreFile::Insert(n, s, std::string(20000, 'x'), 99999);
	});
	if (status == B_OK)
		return 4;
	std::ifstream in(file.Path(), std::ios::binary);
	std::cout << in.rdbuf();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	const std::string command = argc > 1 ? argv[1] : "";
	if (command == "churn" && argc == 3)
		return Churn(HighScoreFile(argv[2]));
	if (command == "race" && argc == 5)
		return Race(HighScoreFile(argv[2]), argv[3], int32(std::strtol(argv[4], nullptr, 10)));
	if (command == "stalled" && argc == 5)
		return Stalled(HighScoreFile(argv[2]), argv[3], int32(std::strtol(argv[4], nullptr, 10)));
	if (command == "full-disk" && argc == 3)
		return FullDisk(argv[2]);
	std::fprintf(stderr,
	             "usage: %s churn FOLDER | race FOLDER NAME CASH | stalled FOLDER NAME CASH | "
	             "full-disk FOLDER\n",
	             argv[0]);
	return 2;
}
