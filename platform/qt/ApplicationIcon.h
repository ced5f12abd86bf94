// The program's icon, given to the windows a desktop shows in its task bar and switcher: the
// top-level windows, not the dialogs and alerts kept over them. On the display's thread only.
#pragma once

class QWidget;

namespace display {

// After the first paint: the icon is decoded and given to every window up by then.
void ShowApplicationIcon();
// A window about to be shown takes the icon, or none if it is kept over another.
void ApplyApplicationIcon(QWidget* window);
// The display ends: its pictures go with it.
void ForgetApplicationIcon();

} // namespace display
