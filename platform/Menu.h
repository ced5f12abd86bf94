// A list of menu items. Here a menu is not a view of its own: it lives in a menu bar.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

class BHandler;
class BMenuBar;
class BMenuItem;
class BWindow;

// Once its bar is in a window, items are added under the window's lock (debug builds check).
class BMenu {
public:
	explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BMenu();

	bool AddItem(BMenuItem* item);
	int32 CountItems() const { return int32(fItems.size()); }
	BMenuItem* ItemAt(int32 index) const;
	BMenuItem* FindItem(const char* label) const;
	const char* Name() const { return fName.c_str(); }
	menu_layout Layout() const { return fLayout; }
	// Aims every item at the handler, items aimed elsewhere before included.
	status_t SetTargetForItems(BHandler* handler);

	// Kit internals.
	void Attach(BMenuBar* bar, BWindow* window, int64 barHandle);
	void Detach();

private:
	void RealizeItem(BMenuItem* item);

	std::string fName;
	menu_layout fLayout;
	std::vector<BMenuItem*> fItems;
	BWindow* fWindow = nullptr;
	int64 fHandle = 0;
};
