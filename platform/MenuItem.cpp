// Menu items.
#include "MenuItem.h"

#include "Menu.h"

// Builds an item from a label and message, or around a submenu, which it then owns and deletes.
BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32)
    : BInvoker(message), fLabel(label ? label : ""), fShortcut(shortcut)
{
}

BMenuItem::BMenuItem(BMenu* submenu)
    : fLabel(submenu ? submenu->Name() : ""), fSubmenu(submenu), fShortcut(0)
{
}

BMenuItem::~BMenuItem()
{
	delete fSubmenu;
}
