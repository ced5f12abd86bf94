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
// that no fault can leave it cut short. A regular file that is not a whole table is never saved
// over: it is set aside beside it as HighScores.unreadable (HighScores.unreadable.2, ... when
// that is taken) and a new table is started. Anything else in its place (a folder, a FIFO, a
// device) is left where it is and nothing is saved. Every read and save creates the folder first
// (mode 0755, with its parents).
class HighScoreFile {
public:
	static constexpr size_t kMaxFileSize = size_t(1) << 20;
	static constexpr const char* kFileName = "HighScores";
	static constexpr const char* kSetAsideName = "HighScores.unreadable";

	// What the player is told about a read or a save that did not simply work.
	struct Report {
		// Why the table could not be read or saved, in plain words; empty when it could.
		std::string reason;
		// Where an unreadable table was set aside; empty when none was.
		std::string keptAs;
	};

	// The file in the user's settings folder, under Vorlund/Skelvane/.
	HighScoreFile();
	// The file in another folder (tests, and the saving helper they run). An empty folder (no
	// settings folder was found) means no file: reads find none, saves fail and say so.
	explicit HighScoreFile(std::string folder);

	const std::string& Path() const { return fPath; }
	const std::string& LockPath() const { return fLockPath; }

	// B_OK for a whole table, B_ENTRY_NOT_FOUND for no file: both give the rows the file holds
	// (missing ones empty with 0), best first. Any other status means the file is there but is
	// not a table that can be read: the rows are all empty, the file is left as it is, and a line
	// on standard error says so.
	status_t Read(HighScoreNames* names, HighScoreScores* scores) const;

	// The read of a game that is ending: as Read, but a regular file that cannot be read is set
	// aside at once and a new, empty table is saved in its place (report->keptAs says where it
	// went). Anything else in the file's place answers its status and report->reason.
	status_t ReadForGameOver(HighScoreNames* names, HighScoreScores* scores,
	                         Report* report = nullptr) const;

	// Read, change, save, so that a game ending at the same time in another process keeps its
	// row too: the rows are replaced by what the file holds now, then changed. The lock file
	// beside the table keeps saves apart; when it cannot be had in a few seconds (a game stopped
	// in mid-save) the save goes on, and a save renames its table into place only when the file
	// is still the one it read; otherwise it reads and changes again, so change may run more than
	// once, each time on fresh rows. A regular file that cannot be read is set aside first. When
	// nothing can be saved the change is made to the rows as given, report->reason says why, a
	// line on standard error says so and the old file is left. Temporary files that a killed save
	// left behind are removed first.
	using Change = std::function<void(HighScoreNames*, HighScoreScores*)>;
	status_t Update(HighScoreNames* names, HighScoreScores* scores, const Change& change,
	                Report* report = nullptr) const;

	// Saves the rows as they are, without the lock. B_BAD_VALUE when their text would be larger
	// than a read takes (the file would never load again).
	status_t Write(const HighScoreNames& names, const HighScoreScores& scores) const;

	// Puts the row above the first one whose score the cash reaches, so a tie goes above; the
	// last row drops out. A cash below every row changes nothing.
	static void Insert(HighScoreNames* names, HighScoreScores* scores, const std::string& name,
	                   int32 cash);
	// The text of the record, byte for byte as the file holds it.
	static std::string RecordText(const HighScoreNames& names, const HighScoreScores& scores);
	// Control characters (line breaks, tabs, ESC, BEL, DEL, and C1 codes in UTF-8) become
	// blanks: the text form ends a value at a line end, and the others would reach a terminal
	// or the label as they are. A carriage return that ends the name is the rest of a CR LF line
	// end and is dropped.
	static std::string CleanName(std::string name);

private:
	struct Stamp;
	status_t ReadQuietly(HighScoreNames* names, HighScoreScores* scores, Stamp* stamp,
	                     std::string* why) const;
	status_t SetAside(std::string* keptAs, int* error) const;
	status_t SaveChecked(const HighScoreNames& names, const HighScoreScores& scores,
	                     const Stamp* read, std::string* why) const;

	std::string fFolder;
	std::string fPath;
	std::string fLockPath;
};
