// The game's vocabulary tables, spelled as the game shows them.
#include "GameTables.h"

#include "GameMessages.h"

// Holds the constant texts and codes that the rest of the game looks up by position. The order of
// the drugs here is also the index into drug_descriptions below, price_ranges, market_events and
// the player's holdings, so a drug moved in one table has to move in them all. Each array takes
// its size from a count in GameTables.h: a row too many does not compile, but a row too few
// compiles and leaves null pointers at the end.
const char* const dope_names[kDrugCount] = {
    "Acid", "Cocaine", "Ludes", "PCP", "Heroin", "Weed", "Shrooms", "Speed",
};

// The second const makes the pointers read-only as well as the letters, so no caption can be
// pointed at another text at run time.
const char* const sides[kSideCount] = {"Cash", "Debt", "Savings", "Coat"};

// Each code is kMsgFirstLocation plus the row's own index, so the row can be had back by
// subtraction: Manhattan sends 1003, and 1003 - 1000 is 3. The rows fill 1000 to 1005 and
// kMsgCancelTravel is 1006, so a seventh row numbered the same way would clash with it.
const Location locations[kLocationCount] = {
    {"Bronx", "abutton", kMsgFirstLocation + 0},
    {"Ghetto", "bbutton", kMsgFirstLocation + 1},
    {"Central Park", "cbutton", kMsgFirstLocation + 2},
    {"Manhattan", "dbutton", kMsgFirstLocation + 3},
    {"Coney Island", "ebutton", kMsgFirstLocation + 4},
    {"Brooklyn", "fbutton", kMsgFirstLocation + 5},
};

// The texts keep their original spelling; they are the game's jokes, not ours to correct.
const DrugDescription drug_descriptions[kDrugCount] = {
    {"This is the good stuff. The things that makes you see pink, flying elephants. Originaly "
     "developed at Berkely University as LSD in conjunction with BSD Unix.\nCoincidence? I "
     "think not.",
     "Tune in, turn on, drop out", B_WIDTH_FIXED},
    {"The famous drug from Ossian Velt's song with the same name. It is taken either by "
     "sniffing it or by using needles. Comes from the high mountaintops of the Andees where the "
     "local farmer has been using it for ages.",
     "Auw. C'm on", B_WIDTH_AS_USUAL},
    {"I have no idea what this drug is so if anybody would email me and tell me I would be very "
     "grateful. Hell I might even use your description. Please email: skelvane@example.org "
     "with your description.",
     "Yeah. Right.", B_WIDTH_AS_USUAL},
    {"Ahh. Angeldust.\nYou'd better rob your old grandma right now, 'coz you'll need it later if "
     "you walk this path in life.",
     "I don't believe you.", B_WIDTH_FIXED},
    {"This is the stuff that they use in the movie Trainspotting. Also used by some rock 'n' "
     "roll stars but it doesn't improve their music, only their impression of it.\nThis does "
     "not, of course, apply to Underworld",
     "\"I choose not to choose life\"", B_WIDTH_FIXED},
    {"This is considered one of the lighter drugs.", "Ganja, mon", B_WIDTH_AS_USUAL},
    {"The viking berserks were often chewing mushrooms to build up their frensy before a "
     "battle. If you only bother to go out in forrest at the right time this drug is pretty "
     "easy to find if you know what you are looking for.",
     "Anfall!!!", B_WIDTH_AS_USUAL},
    {"Having trouble dancing 'til the morning? Here's the \"solution\".", "Rave on",
     B_WIDTH_AS_USUAL},
};
