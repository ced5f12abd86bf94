// Reading and saving the high-score table, and the lock that keeps two games' saves apart.
#include "HighScoreFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <locale>
#include <numeric>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "GameMessages.h"
#include "HighScoreRules.h"
#include "Storage.h"
#include "TextMessage.h"

struct HighScoreFile::Stamp {
	bool exists = false;
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	timespec modified{};
	std::string bytes;

	bool operator==(const Stamp& other) const
	{
		return exists == other.exists && device == other.device && inode == other.inode
		       && size == other.size && modified.tv_sec == other.modified.tv_sec
		       && modified.tv_nsec == other.modified.tv_nsec && bytes == other.bytes;
	}
};

namespace {

constexpr const char* kLockName = "HighScores.lock";
constexpr uint32 kFolderMode = 0755;
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockRetry = std::chrono::milliseconds(10);
// A save that finds the file changed before its rename reads and changes again; a file that
// keeps changing under it this often is given up on rather than waited for.
constexpr int kSaveAttempts = 8;
constexpr int kSetAsideNames = 1000;
// The reading found text that is not the table's.
constexpr status_t kNotATable = B_MISMATCHED_VALUES;

std::string SettingsFolder()
{
	std::string base;
	if (find_settings_directory(&base) != B_OK)
		return std::string();
	return base + "/Vorlund/Skelvane";
}

// The system's words for an errno.
std::string Phrase(int error)
{
	return error != 0 ? std::strerror(error) : "unknown error";
}

std::string Why(status_t status, int error)
{
	if (status == B_BAD_TYPE)
		return "it is not a regular file";
	if (status == B_BAD_VALUE)
		return "it is larger than 1 MiB";
	if (status == kNotATable)
		return "it is not a high-score table";
	return Phrase(error);
}

// The reason with the file named: "<path> is not a regular file", "<path>: Permission denied".
std::string Naming(const std::string& path, const std::string& why)
{
	return why.rfind("it ", 0) == 0 ? path + why.substr(2) : path + ": " + why;
}

// An exclusive flock on the lock file for as long as it lives. The lock file is never followed
// through a link (a link planted there would make the game create the file it names). A save
// holds the lock for milliseconds; one held far longer belongs to a stopped or stuck game, and
// waiting on it would freeze this one's game-over window, so after a while the save goes on
// without it: it then renames its table into place only over the file it read.
class FileLock {
public:
	explicit FileLock(const std::string& path)
	    : fFd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0664))
	{
		if (fFd < 0) {
			Warn(path, Phrase(errno));
			return;
		}
		const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
		while (::flock(fFd, LOCK_EX | LOCK_NB) != 0) {
			if (errno == EINTR)
				continue;
			if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
				Warn(path, errno == EWOULDBLOCK ? "another game has held it for "
				                                      + std::to_string(kLockWait.count()) + " s"
				                                : Phrase(errno));
				return;
			}
			std::this_thread::sleep_for(kLockRetry);
		}
		fHeld = true;
	}
	~FileLock()
	{
		if (fFd >= 0)
			::close(fFd);
	}
	FileLock(const FileLock&) = delete;
	FileLock& operator=(const FileLock&) = delete;

	bool Held() const { return fHeld; }

private:
	static void Warn(const std::string& path, const std::string& why)
	{
		std::fprintf(stderr,
		             "skelvane: the high-score lock %s could not be taken (%s); saving without "
		             "it\n",
		             path.c_str(), why.c_str());
	}

	int fFd;
	bool fHeld = false;
};

std::vector<std::string_view> Words(std::string_view line)
{
	constexpr std::string_view kSpace = " \t\r\v\f";
	std::vector<std::string_view> words;
	size_t at = 0;
	while ((at = line.find_first_not_of(kSpace, at)) != std::string_view::npos) {
		const size_t end = std::min(line.find_first_of(kSpace, at), line.size());
		words.push_back(line.substr(at, end - at));
		at = end;
	}
	return words;
}

bool IsInt32(std::string_view word)
{
	int32 value = 0;
	const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
	return error == std::errc() && end == word.data() + word.size();
}

// The record as the writer makes it, give or take blank lines, spacing, CR LF line ends and
// rows missing or beyond the fifth: the what line with code 0, then only "string Name = ..."
// and "int32 Score = <number>" lines, the last one ended. Anything else (other text, other
// fields or types, a nested block, a stray "}", a number that is not one, a NUL, a file cut
// short) would be read as some table, and saving over it would lose what it really holds.
bool IsWholeTable(std::string_view text)
{
	// A NUL would end a name early in the container.
	if (text.empty() || text.back() != '\n' || text.find('\0') != std::string_view::npos)
		return false;
	bool sawWhat = false;
	for (size_t start = 0; start < text.size();) {
		const size_t end = text.find('\n', start);
		const std::vector<std::string_view> words = Words(text.substr(start, end - start));
		start = end + 1;
		if (words.empty())
			continue;
		if (!sawWhat) {
			if (words.size() != 3 || words[0] != "what" || words[1] != "=" || words[2] != "0")
				return false;
			sawWhat = true;
		} else if (words.size() >= 3 && words[0] == "string" && words[1] == kNameField
		           && words[2] == "=") {
			continue;
		} else if (words.size() != 4 || words[0] != "int32" || words[1] != kScoreField
		           || words[2] != "=" || !IsInt32(words[3])) {
			return false;
		}
	}
	return sawWhat;
}

// The rows of the record, best first whatever order the file had them in: the insertion
// assumes a sorted table, and a row placed into an unsorted one would land anywhere.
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
	std::array<int32, kHighScoreRows> order;
	std::iota(order.begin(), order.end(), 0);
	std::stable_sort(order.begin(), order.end(),
	                 [&](int32 a, int32 b) { return (*scores)[a] > (*scores)[b]; });
	const HighScoreNames oldNames = *names;
	const HighScoreScores oldScores = *scores;
	for (int32 i = 0; i < kHighScoreRows; i++) {
		(*names)[i] = oldNames[order[i]];
		(*scores)[i] = oldScores[order[i]];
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

// The stamp is what a later save compares with the file before it renames over it.
status_t HighScoreFile::ReadQuietly(HighScoreNames* names, HighScoreScores* scores, Stamp* stamp,
                                    std::string* why) const
{
	names->fill(std::string());
	scores->fill(0);
	*stamp = Stamp();
	if (fPath.empty())
		return B_ENTRY_NOT_FOUND;
	create_directory(fFolder.c_str(), kFolderMode);
	struct stat info;
	if (::stat(fPath.c_str(), &info) != 0) {
		if (errno == ENOENT)
			return B_ENTRY_NOT_FOUND;
		*why = Phrase(errno);
		return B_ERROR;
	}
	stamp->exists = true;
	stamp->device = info.st_dev;
	stamp->inode = info.st_ino;
	stamp->size = info.st_size;
	stamp->modified = info.st_mtim;
	int error = 0;
	status_t status = read_regular_file(fPath.c_str(), kMaxFileSize, &stamp->bytes, &error);
	if (status == B_ENTRY_NOT_FOUND)
		error = ENOENT;
	if (status == B_OK && !IsWholeTable(stamp->bytes))
		status = kNotATable;
	if (status != B_OK) {
		*why = Why(status, error);
		// Only the identity is compared then: the save will not go on over such a file.
		return status == B_ENTRY_NOT_FOUND ? B_ERROR : status;
	}
	std::istringstream stream(stamp->bytes);
	stream.imbue(std::locale::classic());
	TextMessage record;
	record.myActualReadFromTextFile(stream, &record);
	TakeRows(record, names, scores);
	return B_OK;
}

status_t HighScoreFile::Read(HighScoreNames* names, HighScoreScores* scores) const
{
	Stamp stamp;
	std::string why;
	const status_t status = ReadQuietly(names, scores, &stamp, &why);
	if (status != B_OK && status != B_ENTRY_NOT_FOUND) {
		std::fprintf(stderr,
		             "skelvane: the high-score file %s cannot be read (%s); it is left as it is\n",
		             fPath.c_str(), why.c_str());
	}
	return status;
}

status_t HighScoreFile::ReadForGameOver(HighScoreNames* names, HighScoreScores* scores,
                                        Report* report) const
{
	Stamp stamp;
	std::string why;
	const status_t status = ReadQuietly(names, scores, &stamp, &why);
	if (status == B_OK || status == B_ENTRY_NOT_FOUND)
		return status;
	struct stat info;
	if (::stat(fPath.c_str(), &info) == 0 && S_ISREG(info.st_mode))
		return Update(
		    names, scores, [](HighScoreNames*, HighScoreScores*) {}, report);
	std::fprintf(stderr,
	             "skelvane: the high-score file %s cannot be read (%s); it is left as it is and "
	             "no score can be saved\n",
	             fPath.c_str(), why.c_str());
	if (report != nullptr)
		report->reason = Naming(fPath, why);
	return status;
}

// Renamed, never copied: the kept file is the very one that was there. A name already taken is
// never replaced.
status_t HighScoreFile::SetAside(std::string* keptAs, int* error) const
{
	for (int n = 1; n <= kSetAsideNames; n++) {
		std::string name = fFolder + "/" + kSetAsideName;
		if (n > 1)
			name += "." + std::to_string(n);
		int moved = ::renameat2(AT_FDCWD, fPath.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
		// A file system without that kind of rename: a second name, then the first one goes.
		if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
			moved = ::link(fPath.c_str(), name.c_str());
			if (moved == 0 && ::unlink(fPath.c_str()) != 0) {
				*error = errno;
				::unlink(name.c_str());
				return B_ERROR;
			}
		}
		if (moved == 0) {
			*keptAs = name;
			return B_OK;
		}
		if (errno != EEXIST) {
			*error = errno;
			return B_ERROR;
		}
	}
	*error = EEXIST;
	return B_ERROR;
}

status_t HighScoreFile::Update(HighScoreNames* names, HighScoreScores* scores, const Change& change,
                               Report* report) const
{
	Report ignored;
	if (report == nullptr)
		report = &ignored;
	if (fPath.empty()) {
		change(names, scores);
		report->reason = "no settings folder was found (HOME is not set or cannot be used)";
		return Write(*names, *scores);
	}
	create_directory(fFolder.c_str(), kFolderMode);
	const FileLock lock(fLockPath);
	for (int attempt = 0; attempt < kSaveAttempts; attempt++) {
		HighScoreNames nowNames;
		HighScoreScores nowScores;
		Stamp stamp;
		std::string why;
		status_t status = ReadQuietly(&nowNames, &nowScores, &stamp, &why);
		struct stat info;
		if (status != B_OK && status != B_ENTRY_NOT_FOUND && ::stat(fPath.c_str(), &info) == 0
		    && S_ISREG(info.st_mode)) {
			int error = 0;
			if (SetAside(&report->keptAs, &error) == B_OK) {
				std::fprintf(stderr,
				             "skelvane: the high-score file %s cannot be read (%s); it was kept "
				             "as %s and a new table is started\n",
				             fPath.c_str(), why.c_str(), report->keptAs.c_str());
				stamp = Stamp();
				status = B_ENTRY_NOT_FOUND;
			} else {
				why += ", and it could not be set aside: " + Phrase(error);
			}
		}
		if (status != B_OK && status != B_ENTRY_NOT_FOUND) {
			std::fprintf(stderr,
			             "skelvane: the high-score file %s cannot be read (%s); it is left as it "
			             "is and the high scores are not saved\n",
			             fPath.c_str(), why.c_str());
			report->reason = Naming(fPath, why);
			change(names, scores);
			return status;
		}
		*names = std::move(nowNames);
		*scores = nowScores;
		change(names, scores);
		// Under the lock no other game is saving, so this is the time to clear what a killed one
		// left.
		if (lock.Held())
			remove_abandoned_saves(fPath.c_str());
		status = SaveChecked(*names, *scores, &stamp, &why);
		if (status == kNotATable)
			continue;
		if (status != B_OK) {
			std::fprintf(stderr, "skelvane: the high scores could not be saved to %s (%s)\n",
			             fPath.c_str(), why.c_str());
			report->reason = why;
		}
		return status;
	}
	std::fprintf(stderr,
	             "skelvane: the high scores could not be saved to %s (another game kept "
	             "changing it)\n",
	             fPath.c_str());
	report->reason = "another game kept changing the table";
	return B_TIMED_OUT;
}

// kNotATable when the file is no longer the one that was read: another game saved meanwhile.
status_t HighScoreFile::SaveChecked(const HighScoreNames& names, const HighScoreScores& scores,
                                    const Stamp* read, std::string* why) const
{
	const std::string text = RecordText(names, scores);
	if (text.size() > kMaxFileSize) {
		*why = "the table would be larger than 1 MiB";
		return B_BAD_VALUE;
	}
	const auto unchanged = [&]() {
		HighScoreNames n;
		HighScoreScores s;
		Stamp now;
		std::string ignored;
		ReadQuietly(&n, &s, &now, &ignored);
		return now == *read ? B_OK : kNotATable;
	};
	int error = 0;
	const status_t status = save_file_safely(
	    fPath.c_str(), text, read != nullptr ? SaveCheck(unchanged) : nullptr, &error);
	if (status != B_OK && status != kNotATable)
		*why = Phrase(error);
	return status;
}

status_t HighScoreFile::Write(const HighScoreNames& names, const HighScoreScores& scores) const
{
	if (fPath.empty()) {
		std::fprintf(stderr, "skelvane: the high scores could not be saved (no settings folder "
		                     "was found: HOME is not set or cannot be used)\n");
		return B_ENTRY_NOT_FOUND;
	}
	create_directory(fFolder.c_str(), kFolderMode);
	std::string why;
	const status_t status = SaveChecked(names, scores, nullptr, &why);
	if (status != B_OK) {
		std::fprintf(stderr, "skelvane: the high scores could not be saved to %s (%s)\n",
		             fPath.c_str(), why.c_str());
	}
	return status;
}

void HighScoreFile::Insert(HighScoreNames* names, HighScoreScores* scores, const std::string& name,
                           int32 cash)
{
	InsertHighScore(names, scores, name, cash);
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
	std::string clean;
	clean.reserve(name.size());
	for (size_t i = 0; i < name.size(); i++) {
		const unsigned char c = (unsigned char)name[i];
		const bool c1 = c == 0xC2 && i + 1 < name.size() && (unsigned char)name[i + 1] >= 0x80
		                && (unsigned char)name[i + 1] <= 0x9F;
		if (c1)
			i++;
		clean += c < 0x20 || c == 0x7F || c1 ? ' ' : char(c);
	}
	return clean;
}
