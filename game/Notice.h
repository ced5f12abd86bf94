// A notice: the information alert with one "Ok" button that the game's windows show.
#pragma once

// Blocks the calling window's thread until the player presses "Ok".
void ShowNotice(const char* title, const char* text);

// The notice every window gives when the player's cash does not cover what was asked.
constexpr const char* kMoneyTitle = "Money";
constexpr const char* kNotEnoughMoney = "You do not have that much money.";
