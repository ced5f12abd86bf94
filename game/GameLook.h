// What the game's windows share in looks: the grey behind their views, the labels of their
// answer buttons and how their buttons sit.
#pragma once

#include "SupportDefs.h"

constexpr uint8 kGrey = 216;

constexpr const char* kOkLabel = "Ok";
constexpr const char* kCancelLabel = "Cancel";

// Buttons and texts keep their place when a window changes size.
constexpr uint32 kFollowTopLeft = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kButtonFlags = B_WILL_DRAW | B_NAVIGABLE;
