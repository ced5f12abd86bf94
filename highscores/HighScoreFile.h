// The high-score table on disk: one record of five names and five scores, best first.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "SupportDefs.h"

constexpr int32 kHighScoreRows = 5;
using HighScoreNames = std::array<std::string, kHighScoreRows>;
using HighScoreScores = std::array<int32, kHighScoreRows>;

// The record is a message of code 0 with a "Name" string and a "Score" int32 for each row, in
// row order, kept in the text form of TextMessage. The file is replaced whole on every save, so
// that no fault can leave it cut short; one that exists but cannot be read (not a regular file,
// larger than kMaxFileSize, no permission) is never saved over, as its rows would be lost.
// Every read and save creates the folder first (mode 0755, with its parents).
class HighScoreFile {
public:
	static constexpr size_t kMaxFileSize = size_t(1) << 20;
	static constexpr const char* kFileName = "HighScores";

	// The file in the user's settings folder, under Vorlund/Skelvane/.
	HighScoreFile();
	// The file in another folder (tests, and the saving helper they run). An empty folder (no
	// settings folder was found) means no file: reads find none, saves fail and say so.
	explicit HighScoreFile(std::string folder);

	const std::string& Path() const { return fPath; }
	const std::string& LockPath() const { return fLockPath; }

	// B_OK, or B_ENTRY_NOT_FOUND for no file: both give the rows the file holds (missing ones
	// empty with 0). Any other status means the file is there but unreadable: the rows are all
	// empty, and a line on standard error says so.
	status_t Read(HighScoreNames* names, HighScoreScores* scores) const;

	// Read, change, save, while holding the lock file beside the table, so that a game ending
	// at the same time in another process keeps its row too. The rows are replaced by what the
	// file holds now, then changed. When the file cannot be read the change is made to the rows
	// as given and nothing is written. A failed save leaves the old file and says so on
	// standard error. Temporary files that a killed save left behind are removed first.
	using Change = std::function<void(HighScoreNames*, HighScoreScores*)>;
	status_t Update(HighScoreNames* names, HighScoreScores* scores, const Change& change) const;

	// Saves the rows as they are, without the lock. B_BAD_VALUE when their text would be larger
	// than a read takes (the file would never load again).
	status_t Write(const HighScoreNames& names, const HighScoreScores& scores) const;

	// Puts the row above the first one whose score the cash reaches, so a tie goes above; the
	// last row drops out. A cash below every row changes nothing.
	static void Insert(HighScoreNames* names, HighScoreScores* scores, const std::string& name,
	                   int32 cash);
	// The text of the record, byte for byte as the file holds it.
	static std::string RecordText(const HighScoreNames& names, const HighScoreScores& scores);
	// Line breaks become blanks: the text form ends a value at a line end. A carriage return
	// that ends the name is the rest of a CR LF line end and is dropped.
	static std::string CleanName(std::string name);

private:
	std::string fFolder;
	std::string fPath;
	std::string fLockPath;
};
