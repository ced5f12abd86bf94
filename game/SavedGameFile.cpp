// Saving, reading, claiming and setting aside the game in progress.
#include "SavedGameFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "GameMessages.h"
#include "Storage.h"
#include "TextMessage.h"

namespace {

constexpr const char* kLockName = "SavedGame.lock";
// The state folder is private by the XDG rules; so is what the game keeps in it.
constexpr uint32 kFolderMode = 0700;
constexpr int32 kMaxSetAside = 1000;
constexpr int32 kMostCops = 3;
constexpr int32 kMostDays = 30;

std::string StateFolder()
{
	std::string base;
	if (find_state_directory(&base) != B_OK)
		return std::string();
	return base + "/Vorlund/Skelvane";
}

struct PlayerField {
	const char* name;
	int32 (Player::*get)() const;
	void (Player::*set)(int32);
};

// In the file's order.
const PlayerField kPlayerFields[] = {
    {kCashField, &Player::getCash, &Player::setCash},
    {kDebtField, &Player::getDebt, &Player::setDebt},
    {kSavingsField, &Player::getBank, &Player::setBank},
    {kCoatField, &Player::getCoat, &Player::setCoat},
    {kGunsField, &Player::getGuns, &Player::setGuns},
    {kCarriedField, &Player::getTotal, &Player::setTotal},
    {kDaysLeftField, &Player::getTimeLeft, &Player::setTimeLeft},
    {kCopsField, &Player::getCopCount, &Player::setCopCount},
};

bool IsLocation(const std::string& name)
{
	for (const Location& location : locations) {
		if (name == location.name)
			return true;
	}
	return false;
}

bool TakeValues(const BMessage& record, SavedGame* game)
{
	int32 version = 0;
	GameState& state = game->state;
	if (record.what != kSavedGameCode || record.FindInt32(kVersionField, &version) != B_OK
	    || version != kSavedGameVersion
	    || record.FindString(kLocationField, &state.location) != B_OK)
		return false;
	for (const PlayerField& field : kPlayerFields) {
		int32 value = 0;
		if (record.FindInt32(field.name, &value) != B_OK)
			return false;
		(state.player.*field.set)(value);
	}
	for (int32 i = 0; i < kDrugCount; i++) {
		int32 units = 0;
		if (record.FindInt32(kDrugsField, i, &units) != B_OK
		    || record.FindInt32(kPricesField, i, &state.prices[size_t(i)]) != B_OK)
			return false;
		state.player.setDrugs(i, units);
	}
	int64 seed = 0, drawn = 0;
	game->seeded = record.FindInt64(kSeedField, &seed) == B_OK;
	if (game->seeded != (record.FindInt64(kDrawnField, &drawn) == B_OK))
		return false;
	if (game->seeded
	    && (seed < 0 || seed > int64(UINT32_MAX) || drawn < 0
	        || uint64_t(drawn) > SavedGameFile::kMaxDrawn))
		return false;
	game->seed = unsigned(seed);
	game->drawn = uint64_t(drawn);
	return true;
}

// What a game in play can reach. Money never goes below nothing: every payment is checked
// first. The last day and a dead player end the game, which leaves nothing to save, so a game
// on its way has 1 to 30 days and a squad of 0 to 3.
bool InRange(const SavedGame& game)
{
	const Player& p = game.state.player;
	if (!IsLocation(game.state.location) || !game.state.pendingAction.IsNone() || p.getCash() < 0
	    || p.getDebt() < 0 || p.getBank() < 0 || p.getCoat() < 0
	    || (p.getGuns() != 0 && p.getGuns() != 1) || p.getTimeLeft() < 1
	    || p.getTimeLeft() > kMostDays || p.getCopCount() < 0 || p.getCopCount() > kMostCops)
		return false;
	int64 carried = 0;
	for (int32 i = 0; i < kDrugCount; i++) {
		if (p.getDrugs(i) < 0 || game.state.prices[size_t(i)] < 0)
			return false;
		carried += p.getDrugs(i);
	}
	return carried == p.getTotal() && p.getTotal() <= p.getCoat();
}

const char* Reason(status_t status, int error)
{
	if (status == B_BAD_TYPE)
		return "it is not a regular file";
	if (status == B_BAD_VALUE)
		return "it is too large";
	return error != 0 ? std::strerror(error) : "unknown error";
}

// The name is taken only if nothing stands there yet, so two games setting files aside at once
// never lose one.
int MoveWithoutReplacing(const std::string& from, const std::string& to)
{
	if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
		return 0;
	if (errno != EINVAL && errno != ENOSYS)
		return errno;
	// A file system without that flag: a second name, then the first goes.
	if (::link(from.c_str(), to.c_str()) != 0)
		return errno;
	return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

} // namespace

SavedGameFile::SavedGameFile() : SavedGameFile(StateFolder()) {}

SavedGameFile::SavedGameFile(std::string folder) : fFolder(std::move(folder))
{
	if (!fFolder.empty())
		fPath = fFolder + "/" + kFileName;
}

SavedGameFile::~SavedGameFile()
{
	if (fLock >= 0)
		::close(fLock);
}

status_t SavedGameFile::Claim()
{
	if (fLock >= 0)
		return B_OK;
	if (fFolder.empty())
		return B_ERROR;
	create_directory(fFolder.c_str(), kFolderMode);
	const std::string lockPath = fFolder + "/" + kLockName;
	const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
	if (fd < 0)
		return B_ERROR;
	int result;
	do
		result = ::flock(fd, LOCK_EX | LOCK_NB);
	while (result != 0 && errno == EINTR);
	if (result != 0) {
		const bool held = errno == EWOULDBLOCK;
		::close(fd);
		return held ? B_WOULD_BLOCK : B_ERROR;
	}
	fLock = fd;
	// No other game saves here now but one started later, which saves without the claim; a
	// temporary file of a live process stays all the same.
	remove_abandoned_saves(fPath.c_str());
	return B_OK;
}

status_t SavedGameFile::Read(SavedGame* game) const
{
	if (fPath.empty())
		return B_ENTRY_NOT_FOUND;
	std::string text;
	int error = 0;
	const status_t status = read_regular_file(fPath.c_str(), kMaxFileSize, &text, &error);
	if (status == B_ENTRY_NOT_FOUND)
		return status;
	if (status != B_OK) {
		std::fprintf(stderr, "skelvane: the saved game %s cannot be read (%s)\n", fPath.c_str(),
		             Reason(status, error));
		return B_BAD_VALUE;
	}
	if (Parse(text, game) != B_OK) {
		std::fprintf(stderr, "skelvane: the saved game %s is not one this game wrote\n",
		             fPath.c_str());
		return B_BAD_VALUE;
	}
	return B_OK;
}

status_t SavedGameFile::Write(const SavedGame& game) const
{
	if (fPath.empty()) {
		std::fprintf(stderr, "skelvane: the game could not be saved (no state folder was found: "
		                     "HOME is not set or cannot be used)\n");
		return B_ENTRY_NOT_FOUND;
	}
	// A file that would be refused at the next start would only take the place of a good one.
	if (!InRange(game)) {
		std::fprintf(stderr, "skelvane: the game was not saved: its state is not one a game "
		                     "can reach\n");
		return B_BAD_VALUE;
	}
	create_directory(fFolder.c_str(), kFolderMode);
	int error = 0;
	const status_t status = save_file_safely(fPath.c_str(), Text(game), &error);
	if (status != B_OK) {
		std::fprintf(stderr, "skelvane: the game could not be saved to %s (%s)\n", fPath.c_str(),
		             error != 0 ? std::strerror(error) : "unknown error");
	}
	return status;
}

status_t SavedGameFile::Remove() const
{
	if (fPath.empty() || ::unlink(fPath.c_str()) == 0 || errno == ENOENT)
		return B_OK;
	std::fprintf(stderr, "skelvane: the saved game %s could not be removed (%s)\n", fPath.c_str(),
	             std::strerror(errno));
	return B_ERROR;
}

status_t SavedGameFile::SetAside(std::string* newPath) const
{
	if (fPath.empty())
		return B_ENTRY_NOT_FOUND;
	const std::string base = fFolder + "/" + kUnreadableName;
	for (int32 n = 0; n <= kMaxSetAside; n++) {
		const std::string target = n == 0 ? base : base + "." + std::to_string(n);
		const int error = MoveWithoutReplacing(fPath, target);
		if (error == EEXIST)
			continue;
		if (error != 0) {
			std::fprintf(stderr, "skelvane: the saved game %s could not be set aside (%s)\n",
			             fPath.c_str(), std::strerror(error));
			return error == ENOENT ? B_ENTRY_NOT_FOUND : B_ERROR;
		}
		if (newPath != nullptr)
			*newPath = target;
		return B_OK;
	}
	return B_ERROR;
}

std::string SavedGameFile::Text(const SavedGame& game)
{
	TextMessage record(kSavedGameCode);
	record.AddInt32(kVersionField, kSavedGameVersion);
	const GameState& state = game.state;
	record.AddString(kLocationField, state.location);
	for (const PlayerField& field : kPlayerFields)
		record.AddInt32(field.name, (state.player.*field.get)());
	for (int32 i = 0; i < kDrugCount; i++)
		record.AddInt32(kDrugsField, state.player.getDrugs(i));
	for (int32 i = 0; i < kDrugCount; i++)
		record.AddInt32(kPricesField, state.prices[size_t(i)]);
	if (game.seeded) {
		record.AddInt64(kSeedField, int64(game.seed));
		record.AddInt64(kDrawnField, int64(game.drawn));
	}
	std::ostringstream stream;
	stream.imbue(std::locale::classic());
	record.myActualWriteToTextFile(stream, &record);
	return stream.str();
}

// Only the very text a save writes is taken: the reader keeps the nearest end of the range for
// a number beyond it and passes over what it does not know, and neither may slip through.
status_t SavedGameFile::Parse(const std::string& text, SavedGame* game)
{
	std::istringstream stream(text);
	stream.imbue(std::locale::classic());
	TextMessage record;
	record.myActualReadFromTextFile(stream, &record);
	SavedGame read;
	if (!TakeValues(record, &read) || !InRange(read) || Text(read) != text)
		return B_BAD_VALUE;
	*game = read;
	return B_OK;
}
