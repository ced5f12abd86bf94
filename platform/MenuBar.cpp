// Menu bars.
#include "MenuBar.h"

#include "Display.h"
#include "LockCheck.h"
#include "Menu.h"
#include "Window.h"

// Owns a row of menus and passes attachment on to them. Menus added before the bar is realized get
// their window and display handle from AttachedToWindow(), later ones straight from AddItem().
// DetachedFromWindow() cuts those links but keeps the menus.
BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BView(frame, name, resizingMode, B_WILL_DRAW), fLayout(layout), fResizeToFit(resizeToFit)
{
}

BMenuBar::~BMenuBar()
{
	for (BMenu* menu : fMenus)
		delete menu;
}

bool BMenuBar::AddItem(BMenu* menu)
{
	kit::CheckLocked(Window(), "BMenuBar::AddItem");
	if (menu == nullptr)
		return false;
	fMenus.push_back(menu);
	if (IsRealized())
		menu->Attach(this, Window(), DisplayHandle());
	return true;
}

BMenu* BMenuBar::SubmenuAt(int32 index) const
{
	if (index < 0 || size_t(index) >= fMenus.size())
		return nullptr;
	return fMenus[size_t(index)];
}

void BMenuBar::AttachedToWindow()
{
	for (BMenu* menu : fMenus)
		menu->Attach(this, Window(), DisplayHandle());
}

void BMenuBar::DetachedFromWindow()
{
	for (BMenu* menu : fMenus)
		menu->Detach();
}

void BMenuBar::FillSpec(display::ViewSpec* desc) const
{
	// The base fills the description first, so the kind set here is the one that stays.
	BView::FillSpec(desc);
	desc->kind = display::ViewKind::MenuBar;
}
