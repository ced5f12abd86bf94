// The plain font's measurements, in the pixels the kit lays out in, and the alerts.
#include <cmath>

#include <QFontMetricsF>

#include "DeferredWindows.h"
#include "DisplayState.h"
#include "KitAlert.h"

namespace display {

namespace {

void BuildAlert(const AlertSpec& desc, AlertDone done)
{
	auto* alert = new KitAlert(desc, std::move(done));
	// Centred over the window that asked, and no entry of its own in the task bar.
	StayOver(alert, ParentFor(desc.window));
	alert->show();
	alert->raise();
	alert->activateWindow();
}

} // namespace

float StringWidth(const std::string& text)
{
	float width = 0;
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		width = float(metrics.horizontalAdvance(QString::fromStdString(text)) / Scale());
	});
	return width;
}

void FontHeight(float* ascent, float* descent, float* leading)
{
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		*ascent = float(metrics.ascent() / Scale());
		*descent = float(metrics.descent() / Scale());
		*leading = float(metrics.leading() / Scale());
	});
}

// In the kit's measure: the size the frames were laid out for, whatever the scale.
float FontSize()
{
	return float(LayoutFont().pixelSize());
}

// Room for the label and a comfortable margin; never too small to hit. In the kit's measure,
// as every size the kit is told.
void ButtonSize(const std::string& label, int* width, int* height)
{
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		const double text = metrics.horizontalAdvance(QString::fromStdString(label)) / Scale();
		*width = std::max(int(std::ceil(text)) + 24, 64);
		*height = int(std::ceil(metrics.height() / Scale())) + 12;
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
