// The table of the best results, best first: who earns a row, and where it goes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "SupportDefs.h"

// A final cash earns a row when it is more than the last row's score; a tie does not.
inline bool EarnsHighScore(int32 lastScore, int32 cash)
{
	return cash > lastScore;
}

// The row a final cash goes to: above the first row whose score it reaches, so a tie goes
// above; -1 when it reaches none.
template <size_t N>
int32 HighScorePlace(const std::array<int32, N>& scores, int32 cash)
{
	for (size_t i = 0; i < N; i++) {
		if (scores[i] <= cash)
			return int32(i);
	}
	return -1;
}

// The rows from the place down move one lower and the last drops out; a cash below every row
// changes nothing.
template <size_t N>
void InsertHighScore(std::array<std::string, N>* names, std::array<int32, N>* scores,
                     std::string name, int32 cash)
{
	const int32 place = HighScorePlace(*scores, cash);
	if (place < 0)
		return;
	for (size_t row = N - 1; row > size_t(place); row--) {
		(*names)[row] = std::move((*names)[row - 1]);
		(*scores)[row] = (*scores)[row - 1];
	}
	(*names)[place] = std::move(name);
	(*scores)[place] = cash;
}
