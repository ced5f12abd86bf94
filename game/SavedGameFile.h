// The game in progress on disk, kept as it is played and offered back at the next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameState.h"
#include "SupportDefs.h"

// What a game needs to go on exactly where it was left: the state after its last completed
// step, which awaits nothing, and for a game with a fixed seed where that seed's sequence
// stands.
struct SavedGame {
	GameState state;
	bool seeded = false;
	unsigned seed = 0;
	uint64_t drawn = 0;

	bool operator==(const SavedGame& other) const = default;
};

// The file "SavedGame" in the state folder's Vorlund/Skelvane/, in the text form of
// TextMessage, replaced whole on every save. A file is taken only when it is exactly what a
// save writes, with every value in the range a game can reach; anything else is set aside
// under another name and never read again.
//
// A running game claims the file with an flock on "SavedGame.lock" beside it, held as long as
// this object lives: a second game started meanwhile does not offer the first one's game.
// Both still save; the last save wins, whole.
class SavedGameFile {
public:
	static constexpr const char* kFileName = "SavedGame";
	static constexpr const char* kUnreadableName = "SavedGame.unreadable";
	static constexpr size_t kMaxFileSize = 64 * 1024;
	// A seeded game draws a few dozen numbers a day; far more than any game of 30 days, and
	// little enough to pass over in a moment when the game is taken up.
	static constexpr uint64_t kMaxDrawn = 10000000;

	// The file in the user's state folder. Without one (no HOME) there is no file: reads
	// find none and saves fail.
	SavedGameFile();
	// The file in another folder (tests, and a test's helper program).
	explicit SavedGameFile(std::string folder);
	~SavedGameFile();
	SavedGameFile(const SavedGameFile&) = delete;
	SavedGameFile& operator=(const SavedGameFile&) = delete;

	const std::string& Folder() const { return fFolder; }
	const std::string& Path() const { return fPath; }

	// B_OK once this game holds the claim; B_WOULD_BLOCK while another running game holds it;
	// B_ERROR when no lock could be made (the file is then offered all the same). Clears what
	// saves of killed games left behind.
	status_t Claim();
	bool Claimed() const { return fLock >= 0; }

	// B_OK with the game; B_ENTRY_NOT_FOUND for no file; B_BAD_VALUE for a file that is there
	// but cannot be trusted (unreadable, not a regular file, too large, not a saved game, a value
	// out of range).
	status_t Read(SavedGame* game) const;
	// B_OK, or the old file is left as it was and a line on standard error says why; a game
	// that would not be read back (B_BAD_VALUE) is not written at all.
	status_t Write(const SavedGame& game) const;
	// B_OK also when there was none.
	status_t Remove() const;
	// Renames the file to kUnreadableName, or that name with ".1", ".2", ... when taken; the
	// name it got goes to *newPath.
	status_t SetAside(std::string* newPath) const;

	// The file's text for the game, and the game a text holds: B_OK or B_BAD_VALUE.
	static std::string Text(const SavedGame& game);
	static status_t Parse(const std::string& text, SavedGame* game);

private:
	std::string fFolder;
	std::string fPath;
	int fLock = -1;
};
