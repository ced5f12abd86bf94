// The display's plain font, its measurements, and the alerts.
#include <cmath>

#include <QFontMetricsF>

#include "DeferredWindows.h"
#include "DisplayState.h"
#include "KitAlert.h"

namespace display {

namespace {

// The one face and size of the kit, so that measurements are the same on every machine. The
// game's fixed frames were laid out for a small plain font: at 10 pixels DejaVu Sans fits them.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixelSize = 10;

void BuildAlert(const AlertSpec& desc, AlertDone done)
{
	auto* alert = new KitAlert(desc, std::move(done));
	alert->show();
	alert->raise();
	alert->activateWindow();
}

} // namespace

QFont PlainFont()
{
	QFont font(QString::fromLatin1(kFontFamily));
	font.setPixelSize(kFontPixelSize);
	font.setStyleHint(QFont::SansSerif);
	return font;
}

float StringWidth(const std::string& text)
{
	float width = 0;
	Call([&] {
		width = float(QFontMetricsF(PlainFont()).horizontalAdvance(QString::fromStdString(text)));
	});
	return width;
}

void FontHeight(float* ascent, float* descent, float* leading)
{
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		*ascent = float(metrics.ascent());
		*descent = float(metrics.descent());
		*leading = float(metrics.leading());
	});
}

float FontSize()
{
	return float(kFontPixelSize);
}

// Room for the label and a comfortable margin; never too small to hit.
void ButtonSize(const std::string& label, int* width, int* height)
{
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		const double text = metrics.horizontalAdvance(QString::fromStdString(label));
		*width = std::max(int(std::ceil(text)) + 24, 64);
		*height = int(std::ceil(metrics.height())) + 12;
	});
}

void ShowAlert(const AlertSpec& desc, AlertDone done)
{
	bool refused = false;
	Call([&] {
		refused = Shared().refuseAlerts || Shared().refusedOwners.count(desc.owner) > 0;
		if (refused)
			return;
		// The window waiting to be activated takes the focus first, and the alert after it.
		DeferredWindows::Finish();
		// The window just shown (the main window after a move, with the day's prices) is on the
		// screen before the alert over it is built.
		if (KitWindow::AnyUnpainted() || KitAlert::AnyHeld())
			KitAlert::Hold(desc, done, &BuildAlert);
		else
			BuildAlert(desc, done);
	});
	if (refused || !IsReady())
		done(-1);
}

int32 CountAlerts()
{
	int32 count = 0;
	Call([&] { count = KitAlert::CountOpen(); });
	return count;
}

void CloseAllAlerts(bool refuseNew)
{
	Call([&] {
		Shared().refuseAlerts = Shared().refuseAlerts || refuseNew;
		KitAlert::AnswerAll(-1);
	});
}

void CloseAlertsOf(int32 owner)
{
	Call([&] {
		Shared().refusedOwners.insert(owner);
		KitAlert::AnswerAllOf(owner, -1);
	});
}

void ForgetAlertOwner(int32 owner)
{
	Call([&] { Shared().refusedOwners.erase(owner); });
}

void AcceptAlerts()
{
	Call([&] {
		Shared().refuseAlerts = false;
		Shared().refusedOwners.clear();
	});
}

} // namespace display
