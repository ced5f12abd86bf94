// Reading and saving the high-score table, and the lock that keeps two games' saves apart.
#include "HighScoreFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <thread>

#include "GameMessages.h"
#include "Storage.h"
#include "TextMessage.h"

namespace {

constexpr const char* kLockName = "HighScores.lock";
constexpr uint32 kFolderMode = 0755;
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockRetry = std::chrono::milliseconds(10);

std::string SettingsFolder()
{
	std::string base;
	if (find_settings_directory(&base) != B_OK)
		return std::string();
	return base + "/Vorlund/Skelvane";
}

const char* Reason(status_t status, int error)
{
	if (status == B_BAD_TYPE)
		return "it is not a regular file";
	if (status == B_BAD_VALUE)
		return "it is larger than 1 MiB";
	return error != 0 ? std::strerror(error) : "unknown error";
}

// An exclusive flock on the lock file for as long as it lives. Without a lock file (a folder
// that cannot be written) the save that follows fails on its own, so it goes on unlocked. A save
// holds the lock for milliseconds; one held far longer belongs to a stopped or stuck game, and
// waiting on it would freeze this one's game-over window, so after a while the save goes on
// without it (it still replaces the file whole).
class FileLock {
public:
	explicit FileLock(const std::string& path)
	    : fFd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0664))
	{
		const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
		while (fFd >= 0 && ::flock(fFd, LOCK_EX | LOCK_NB) != 0) {
			if (errno == EINTR)
				continue;
			if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
				const std::string why =
				    errno == EWOULDBLOCK
				        ? "another game has held it for " + std::to_string(kLockWait.count()) + " s"
				        : std::strerror(errno);
				std::fprintf(stderr,
				             "skelvane: the high-score lock %s could not be taken (%s); "
				             "saving without it\n",
				             path.c_str(), why.c_str());
				break;
			}
			std::this_thread::sleep_for(kLockRetry);
		}
	}
	~FileLock()
	{
		if (fFd >= 0)
			::close(fFd);
	}
	FileLock(const FileLock&) = delete;
	FileLock& operator=(const FileLock&) = delete;

private:
	int fFd;
};

void TakeRows(const BMessage& record, HighScoreNames* names, HighScoreScores* scores)
{
	for (int32 i = 0; i < kHighScoreRows; i++) {
		std::string name;
		int32 score = 0;
		if (record.FindString(kNameField, i, &name) == B_OK
		    && record.FindInt32(kScoreField, i, &score) == B_OK) {
			(*names)[i] = HighScoreFile::CleanName(std::move(name));
			(*scores)[i] = score;
		}
	}
}

} // namespace

HighScoreFile::HighScoreFile() : HighScoreFile(SettingsFolder()) {}

// Without a folder there is no file: its name alone would be one in the current folder, and
// "/" put before it one at the top of the file system.
HighScoreFile::HighScoreFile(std::string folder) : fFolder(std::move(folder))
{
	if (fFolder.empty())
		return;
	fPath = fFolder + "/" + kFileName;
	fLockPath = fFolder + "/" + kLockName;
}

status_t HighScoreFile::Read(HighScoreNames* names, HighScoreScores* scores) const
{
	names->fill(std::string());
	scores->fill(0);
	if (fPath.empty())
		return B_ENTRY_NOT_FOUND;
	create_directory(fFolder.c_str(), kFolderMode);
	std::string text;
	int error = 0;
	const status_t status = read_regular_file(fPath.c_str(), kMaxFileSize, &text, &error);
	if (status == B_ENTRY_NOT_FOUND)
		return status;
	if (status != B_OK) {
		std::fprintf(stderr,
		             "skelvane: the high-score file %s cannot be read (%s); it is left "
		             "as it is\n",
		             fPath.c_str(), Reason(status, error));
		return status;
	}
	std::istringstream stream(text);
	stream.imbue(std::locale::classic());
	TextMessage record;
	record.myActualReadFromTextFile(stream, &record);
	TakeRows(record, names, scores);
	return B_OK;
}

status_t HighScoreFile::Update(HighScoreNames* names, HighScoreScores* scores,
                               const Change& change) const
{
	if (fPath.empty()) {
		change(names, scores);
		return Write(*names, *scores);
	}
	create_directory(fFolder.c_str(), kFolderMode);
	FileLock lock(fLockPath);
	HighScoreNames nowNames;
	HighScoreScores nowScores;
	const status_t read = Read(&nowNames, &nowScores);
	if (read != B_OK && read != B_ENTRY_NOT_FOUND) {
		change(names, scores);
		return read;
	}
	*names = std::move(nowNames);
	*scores = nowScores;
	change(names, scores);
	// Under the lock no other game is saving, so this is the time to clear what a killed one
	// left.
	remove_abandoned_saves(fPath.c_str());
	return Write(*names, *scores);
}

status_t HighScoreFile::Write(const HighScoreNames& names, const HighScoreScores& scores) const
{
	if (fPath.empty()) {
		std::fprintf(stderr, "skelvane: the high scores could not be saved (no settings folder "
		                     "was found: HOME is not set or cannot be used)\n");
		return B_ENTRY_NOT_FOUND;
	}
	create_directory(fFolder.c_str(), kFolderMode);
	const std::string text = RecordText(names, scores);
	status_t status = B_BAD_VALUE;
	int error = 0;
	if (text.size() <= kMaxFileSize)
		status = save_file_safely(fPath.c_str(), text, &error);
	if (status != B_OK) {
		std::fprintf(stderr, "skelvane: the high scores could not be saved to %s (%s)\n",
		             fPath.c_str(), Reason(status, error));
	}
	return status;
}

void HighScoreFile::Insert(HighScoreNames* names, HighScoreScores* scores, const std::string& name,
                           int32 cash)
{
	for (int32 i = 0; i < kHighScoreRows; i++) {
		if ((*scores)[i] > cash)
			continue;
		for (int32 j = kHighScoreRows - 1; j > i; j--) {
			(*names)[j] = std::move((*names)[j - 1]);
			(*scores)[j] = (*scores)[j - 1];
		}
		(*names)[i] = name;
		(*scores)[i] = cash;
		return;
	}
}

std::string HighScoreFile::RecordText(const HighScoreNames& names, const HighScoreScores& scores)
{
	TextMessage record(uint32(0));
	for (int32 i = 0; i < kHighScoreRows; i++) {
		if (record.AddString(kNameField, CleanName(names[i])) == B_OK)
			record.AddInt32(kScoreField, scores[i]);
	}
	std::ostringstream stream;
	stream.imbue(std::locale::classic());
	record.myActualWriteToTextFile(stream, &record);
	return stream.str();
}

std::string HighScoreFile::CleanName(std::string name)
{
	if (!name.empty() && name.back() == '\r')
		name.pop_back();
	for (char& c : name) {
		if (c == '\r' || c == '\n')
			c = ' ';
	}
	return name;
}
