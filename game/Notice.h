// A notice: the information alert with one "Ok" button that the game's windows show.
#pragma once

// Blocks the calling window's thread until the player presses "Ok".
void ShowNotice(const char* title, const char* text);
