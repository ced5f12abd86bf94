// The fuzz entry on the saved game's reader: any bytes give a game that is refused or one that
// is whole and in range, whose file is exactly those bytes; never a crash or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SavedGameFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text)
{
	fprintf(stderr, "saved game fuzz: %s\n--- input ---\n%s\n", what, text.c_str());
	abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string text(reinterpret_cast<const char*>(data), size);
	SavedGame game;
	game.state.location = "untouched";
	const status_t status = SavedGameFile::Parse(text, &game);
	if (status != B_OK) {
		if (status != B_BAD_VALUE)
			Fail("a refusal other than B_BAD_VALUE", text);
		if (game.state.location != "untouched")
			Fail("a refused text changed the game", text);
		return 0;
	}
	if (SavedGameFile::Text(game) != text)
		Fail("a game taken from a text that a save would not write", text);
	const Player& p = game.state.player;
	int64_t carried = 0;
	for (int32 i = 0; i < kDrugCount; i++)
		carried += p.getDrugs(i);
	if (carried != p.getTotal() || p.getTotal() > p.getCoat() || p.getTimeLeft() < 1
	    || p.getTimeLeft() > 30 || p.getCash() < 0 || !game.state.pendingAction.IsNone())
		Fail("a game out of range was taken", text);
	SavedGame again;
	if (SavedGameFile::Parse(SavedGameFile::Text(game), &again) != B_OK || !(again == game))
		Fail("a taken game does not read back the same", text);
	return 0;
}
