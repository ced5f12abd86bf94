// What the game's windows share in looks: the grey behind their views, the labels of their
// answer buttons, how their buttons sit and how high a line of text is.
#pragma once

#include "Font.h"
#include "SupportDefs.h"
#include "View.h"
#include "Window.h"

constexpr uint8 kGrey = 216;

constexpr const char* kOkLabel = "Ok";
constexpr const char* kCancelLabel = "Cancel";

// Buttons and texts keep their place when a window changes size.
constexpr uint32 kFollowTopLeft = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kButtonFlags = B_WILL_DRAW | B_NAVIGABLE;

// The grey view behind a window's others, covering the window's bounds as they are now.
inline BView* AddBackground(BWindow* window, const char* name)
{
	auto* background = new BView(window->Bounds(), name, B_FOLLOW_NONE, 0);
	background->SetViewColor(kGrey, kGrey, kGrey, 255);
	window->AddChild(background);
	return background;
}

// One line of the plain font: ascent, descent and leading.
inline float PlainLineHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return height.ascent + height.descent + height.leading;
}
