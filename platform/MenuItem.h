// One choice of a menu.
#pragma once

#include <string>

#include "Invoker.h"

// An invoker with a label that is made either with a message or around a submenu. The submenu is
// owned; the menu it sits in is a plain back pointer, set by BMenu::AddItem().
class BMenu;

class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	explicit BMenuItem(BMenu* submenu);
	~BMenuItem() override;

	const char* Label() const { return fLabel.c_str(); }
	BMenu* Submenu() const { return fSubmenu; }
	BMenu* Menu() const { return fMenu; }
	char Shortcut() const { return fShortcut; }

	// Kit internals.
	void SetMenu(BMenu* menu) { fMenu = menu; }

private:
	std::string fLabel;
	BMenu* fSubmenu = nullptr;
	BMenu* fMenu = nullptr;
	char fShortcut;
};
