// The two tables the saving helper writes by turns, known to the test that kills it.
#pragma once

#include <string>

#include "HighScoreFile.h"

namespace saver {

// Table 0 or 1: five rows whose names and scores tell the two apart in every byte range.
inline void Table(int which, HighScoreNames* names, HighScoreScores* scores)
{
	for (int32 i = 0; i < kHighScoreRows; i++) {
		(*names)[i] = (which == 0 ? "old row " : "new row ") + std::to_string(i)
		              + std::string(size_t(200 * (which + 1)), which == 0 ? 'o' : 'n');
		(*scores)[i] = (which == 0 ? 50000 : 90000) - 1000 * i;
	}
}

inline std::string TableText(int which)
{
	HighScoreNames names;
	HighScoreScores scores;
	Table(which, &names, &scores);
	return HighScoreFile::RecordText(names, scores);
}

} // namespace saver
