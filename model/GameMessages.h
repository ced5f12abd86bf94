// The game's message codes and field names, each named once: what its windows and the
// application send one another.
#pragma once

#include "SupportDefs.h"

// The travel window: its six location buttons send kMsgFirstLocation + the location's index.
constexpr uint32 kMsgFirstLocation = 1000;
constexpr uint32 kMsgCancelTravel = 1006;
constexpr uint32 kMsgViewHighscores = 10007;
// Posted by the main window's "Jet": the swap of the two windows is done by the travel window,
// like a move, with the travel window and then the main window locked. Done on the main
// window's thread it would take the two locks in the opposite order, and a move in flight at
// the same time could leave both windows up.
constexpr uint32 kMsgJetBack = FourCC('j', 'e', 't', 'B');

// The application: a restart, and the request for the game's Player, answered with a
// pointer field.
constexpr uint32 kMsgRestart = 10008;
constexpr uint32 kMsgGetPlayer = 10004;
constexpr const char* kPlayerField = "Player";

// The main window. Its three drug columns send base + drug index: quantity (sell), name
// (describe) and price (buy).
constexpr uint32 kMsgSellBase = 2000;
constexpr uint32 kMsgInfoBase = 3000;
constexpr uint32 kMsgBuyBase = 4000;
constexpr uint32 kMsgColumnStride = 1000;
constexpr uint32 kMsgSetTitle = 10000;
constexpr const char* kTitleField = "Title";
constexpr uint32 kMsgSellInfo = 10001;
constexpr uint32 kMsgJet = 10002;
constexpr uint32 kMsgBuyInfo = 10003;

// The amount window: its own two buttons, and the answer it sends the window that asked, the
// typed text in kValueField, or that it was cancelled.
constexpr uint32 kMsgInputOk = 1702;
constexpr uint32 kMsgInputCancel = 1703;
constexpr uint32 kMsgAnswer = 1704;
constexpr uint32 kMsgCancelled = 1705;
constexpr const char* kValueField = "Value";

// The bank and loan shark window. Its "Done" button sends kMsgMoneyDone to the window itself,
// and the window sends the same code to the main window as it closes. Its two action buttons
// deposit or repay, and withdraw or borrow; after each amount it has handled it tells the
// main window to refresh.
constexpr uint32 kMsgMoneyDone = FourCC('m', 'O', 'N', 'z');
constexpr uint32 kMsgMoneyFirstAction = FourCC('m', 'O', 'N', '{');
constexpr uint32 kMsgMoneySecondAction = FourCC('m', 'O', 'N', '|');
constexpr uint32 kMsgMoneyChanged = FourCC('m', 'O', 'N', '}');

// The high-score file: the five names and the five scores, best first.
constexpr const char* kNameField = "Name";
constexpr const char* kScoreField = "Score";

// The saved game: one record of what the game needs to go on, kept in the state folder. Money
// and holdings are the player's; the prices are today's, in drug order; the seed and the count
// of numbers drawn from it stand only in a game with a fixed seed.
constexpr uint32 kSavedGameCode = FourCC('s', 'k', 'G', 'm');
constexpr int32 kSavedGameVersion = 1;
constexpr const char* kVersionField = "Version";
constexpr const char* kLocationField = "Location";
constexpr const char* kCashField = "Cash";
constexpr const char* kDebtField = "Debt";
constexpr const char* kSavingsField = "Savings";
constexpr const char* kCoatField = "Coat";
constexpr const char* kGunsField = "Guns";
constexpr const char* kCarriedField = "Carried";
constexpr const char* kDaysLeftField = "Days Left";
constexpr const char* kCopsField = "Cops";
constexpr const char* kDrugsField = "Drugs";
constexpr const char* kPricesField = "Prices";
constexpr const char* kSeedField = "Seed";
constexpr const char* kDrawnField = "Drawn";
