// A row of menus at the top of a window.
#pragma once

#include <vector>

#include "View.h"

// A view that owns its menus, describes itself to the display as a menu bar, and hands its window
// on to the menus through the attach and detach hooks.
class BMenu;

class BMenuBar : public BView {
public:
	BMenuBar(BRect frame, const char* name,
	         uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	         menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	~BMenuBar() override;

	// False for null; otherwise the bar deletes the menu in the end.
	bool AddItem(BMenu* menu);
	int32 CountItems() const { return int32(fMenus.size()); }
	BMenu* SubmenuAt(int32 index) const;

	menu_layout Layout() const { return fLayout; }
	bool ResizesToFit() const { return fResizeToFit; }

	void AttachedToWindow() override;
	void DetachedFromWindow() override;

protected:
	void FillSpec(display::ViewSpec* desc) const override;

private:
	std::vector<BMenu*> fMenus;
	menu_layout fLayout;
	bool fResizeToFit;
};
