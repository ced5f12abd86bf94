// Menus of a menu bar.
#include "Menu.h"

#include "Display.h"
#include "LockCheck.h"
#include "MenuItem.h"
#include "Window.h"

// Keeps an owned list of items and mirrors it in the display while the menu's bar is in a window.
// Items added before that wait in the list until Attach() realizes them; later ones are realized
// by AddItem() at once. Detach() takes the items back from the window, and the destructor runs it
// before deleting them.
BMenu::BMenu(const char* name, menu_layout layout) : fName(name ? name : ""), fLayout(layout) {}

BMenu::~BMenu()
{
	Detach();
	for (BMenuItem* item : fItems)
		delete item;
}

bool BMenu::AddItem(BMenuItem* item)
{
	kit::CheckLocked(fWindow, "BMenu::AddItem");
	if (item == nullptr)
		return false;
	fItems.push_back(item);
	item->SetMenu(this);
	if (fHandle != 0)
		RealizeItem(item);
	return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
	if (index < 0 || size_t(index) >= fItems.size())
		return nullptr;
	return fItems[size_t(index)];
}

BMenuItem* BMenu::FindItem(const char* label) const
{
	for (BMenuItem* item : fItems)
		if (label != nullptr && std::string(item->Label()) == label)
			return item;
	return nullptr;
}

status_t BMenu::SetTargetForItems(BHandler* handler)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(handler);
	return B_OK;
}

void BMenu::Attach(BMenuBar*, BWindow* window, int64 barHandle)
{
	fWindow = window;
	fHandle = display::AddMenu(barHandle, fName);
	for (BMenuItem* item : fItems)
		RealizeItem(item);
}

void BMenu::Detach()
{
	// A second call, as from the destructor after the bar was detached, finds no window and skips
	// this.
	if (fWindow != nullptr)
		for (BMenuItem* item : fItems)
			fWindow->UnregisterInvoker(item);
	fWindow = nullptr;
	fHandle = 0;
}

void BMenu::RealizeItem(BMenuItem* item)
{
	item->SetDefaultTarget(BMessenger(fWindow));
	fWindow->RegisterInvoker(item);
	display::AddMenuItem(fHandle, item->Label(), item->InvokeToken());
}
