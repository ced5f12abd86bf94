// The game's vocabulary: the eight drugs, the four status captions, the six locations.
#pragma once

#include "SupportDefs.h"

constexpr int32 kDrugCount = 8;
constexpr int32 kSideCount = 4;
constexpr int32 kLocationCount = 6;

// Indexed by drug index everywhere: holdings, prices, labels, events. Neither alphabetical
// nor by price, so nothing may sort it.
extern const char* const dope_names[kDrugCount];

// Captions of the main window's status column: cash, debt, savings, coat.
extern const char* const sides[kSideCount];

// A travel destination: its name (also the main window's title there), the view name of its
// button in the travel window and the code that button sends.
struct Location {
	const char* name;
	const char* buttonName;
	uint32 code;
};
extern const Location locations[kLocationCount];

// What a drug's name button tells about it: the alert's text, its one button and that
// button's width mode.
struct DrugDescription {
	const char* text;
	const char* buttonLabel;
	button_width width;
};
extern const DrugDescription drug_descriptions[kDrugCount];
