// The test robot: real mouse and key input through Qt's window system path, so that modality
// applies to it as it does to a player.
#include "Robot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <unordered_map>

#include <QAccessible>
#include <QApplication>
#include <QHashFunctions>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "Activity.h"
#include "Display.h"
#include "LooperPort.h"
#include "OnDisplay.h"
#include "qt/DisplayQuery.h"

namespace robot {

namespace {

using Clock = std::chrono::steady_clock;

using display::query::WindowFacts;

// Drives and inspects the program's windows for tests. Robot's calls hand closures to the
// display's thread through OnDisplay, look windows, views and alerts up afresh through
// display::query, and either copy what they find into plain structs or send Qt test input to a
// window's handle. Calls that must wait go through Eventually, which reruns a check until it holds
// or a Deadline passes. Input calls such as Press and Type end in WaitIdle, so that the loopers
// have handled the input before the test goes on. The text calls grab a picture and measure fit
// and contrast in it.
bool FindIn(const std::vector<WindowFacts>& windows, const std::string& title, WindowFacts* facts)
{
	const QString wanted = QString::fromStdString(title);
	for (const WindowFacts& window : windows)
		if (window.widget->windowTitle() == wanted) {
			*facts = window;
			return true;
		}
	return false;
}

// The first visible window with the title; unless visibleOnly, else any window with it.
bool FindTopLevel(const std::string& title, bool visibleOnly, WindowFacts* facts)
{
	return FindIn(display::query::Windows(true), title, facts)
	       || (!visibleOnly && FindIn(display::query::Windows(false), title, facts));
}

QWidget* FindTopLevel(const std::string& title, bool visibleOnly)
{
	WindowFacts facts;
	return FindTopLevel(title, visibleOnly, &facts) ? facts.widget : nullptr;
}

std::string KindName(display::ViewKind kind)
{
	switch (kind) {
	case display::ViewKind::String:
		return "string";
	case display::ViewKind::Text:
		return "text";
	case display::ViewKind::Button:
		return "button";
	case display::ViewKind::MenuBar:
		return "menubar";
	// There is no default case, so a compiler that checks switches over enums can point out a kind
	// added later; Plain falls through to "view".
	case display::ViewKind::Plain:
		break;
	}
	return "view";
}

// What a screen reader is told, which for a button is its text unless it has a name of its own.
std::string AccessibleName(QWidget* widget)
{
	const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
	return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString()
	                             : widget->accessibleName().toStdString();
}

std::string TitleOfParent(const QWidget* widget)
{
	// A widget has a handle only once its native window exists. Without one, or without a
	// transient parent, the answer is an empty string.
	const QWindow* handle = widget->windowHandle();
	const QWindow* parent = handle != nullptr ? handle->transientParent() : nullptr;
	return parent != nullptr ? parent->title().toStdString() : std::string();
}

ViewInfo Describe(QWidget* window, const display::query::ViewFacts& view)
{
	QWidget* widget = view.widget;
	ViewInfo info;
	info.name = view.name;
	info.kind = KindName(view.kind);
	info.text = view.text;
	info.accessibleName = AccessibleName(widget);
	// mapTo adds up the offsets of the widgets in between, so a view at (10, 5) in a panel at (20,
	// 30) is reported at (30, 35) of the window.
	const QPoint at = widget->mapTo(window, QPoint(0, 0));
	info.x = at.x();
	info.y = at.y();
	info.width = widget->width();
	info.height = widget->height();
	if (auto* button = qobject_cast<QPushButton*>(widget))
		info.isDefault = button->isDefault();
	info.accessibleDescription = widget->accessibleDescription().toStdString();
	info.hasFocus = widget->hasFocus();
	// Qt sets this attribute on a window when the keyboard moves the focus, so a view focused by a
	// click reports focus but no ring.
	info.showsFocusRing = info.hasFocus && window->testAttribute(Qt::WA_KeyboardFocusChange);
	// This asks whether the view would show if its window did, so views of a hidden window can
	// still count as visible.
	info.visible = widget->isVisibleTo(window);
	// Only a widget that fills its own background reports a colour; for the others the three
	// fields keep the values ViewInfo starts with.
	if (widget->autoFillBackground()) {
		const QColor color = widget->palette().color(QPalette::Window);
		info.red = color.red();
		info.green = color.green();
		info.blue = color.blue();
	}
	return info;
}

std::vector<ViewInfo> DescribeViews(const WindowFacts& window)
{
	std::vector<ViewInfo> views;
	for (const auto& view : display::query::Views(window.handle))
		views.push_back(Describe(window.widget, view));
	return views;
}

WindowInfo DescribeWindow(const WindowFacts& facts)
{
	QWidget* window = facts.widget;
	WindowInfo info;
	info.title = window->windowTitle().toStdString();
	info.visible = window->isVisible();
	info.active = window->isActiveWindow();
	const QRect geometry = window->geometry();
	info.x = geometry.x();
	info.y = geometry.y();
	info.width = geometry.width();
	info.height = geometry.height();
	info.accessibleName = window->accessibleName().toStdString();
	info.accessibleDescription = window->accessibleDescription().toStdString();
	info.type = facts.type;
	info.flags = facts.flags;
	info.over = TitleOfParent(window);
	return info;
}

AlertInfo DescribeAlert(const display::query::AlertFacts& alert)
{
	AlertInfo info;
	info.title = alert.widget->windowTitle().toStdString();
	info.text = alert.description.text;
	info.widthMode = alert.description.widthMode;
	info.type = alert.description.type;
	for (QPushButton* button : alert.buttons) {
		info.labels.push_back(button->text().toStdString());
		info.buttonWidths.push_back(button->width());
	}
	// Labels without a picture hold text and are skipped. Should several have one, the last sets
	// the icon fields.
	for (QLabel* label : alert.widget->findChildren<QLabel*>()) {
		const QPixmap icon = label->pixmap();
		if (icon.isNull())
			continue;
		info.iconName = label->accessibleName().toStdString();
		// The pixmap's width is in device pixels, so it is divided by the ratio: 64 pixels at a
		// ratio of 2 make an icon of 32.
		info.iconSize = int(std::lround(icon.width() / icon.devicePixelRatio()));
		const QImage pixels = icon.toImage();
		// Hashing the raw pixel bytes lets a test tell two icons apart by one number; the same
		// icon drawn at another scale gives other bytes.
		info.iconDigest = qHashBits(pixels.constBits(), size_t(pixels.sizeInBytes()));
	}
	info.over = TitleOfParent(alert.widget);
	const QRect geometry = alert.widget->geometry();
	info.x = geometry.x();
	info.y = geometry.y();
	info.width = geometry.width();
	info.height = geometry.height();
	return info;
}

// A click where a player would click: in the middle of the widget, through its window.
bool Click(QWidget* widget)
{
	QWidget* top = widget->window();
	QWindow* handle = top->windowHandle();
	if (handle == nullptr || !widget->isVisible())
		return false;
	const QPoint at = widget->mapTo(top, widget->rect().center());
	// The click goes to the native window and not to the widget, so Qt picks the receiver and a
	// modal window can keep the click out. True therefore means that it was sent, not that the
	// button acted on it.
	QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
	return true;
}

// Goes through the views twice so that a label wins over a kit name: a button showing the wanted
// text is found even if an earlier one bears that text as its name. Hidden buttons are passed over
// both times, and null means that neither pass matched.
QPushButton* FindButton(const WindowFacts& window, const std::string& labelOrName)
{
	const QString wanted = QString::fromStdString(labelOrName);
	const auto views = display::query::Views(window.handle);
	// The kind is tested before the cast, which relies on views of kind Button having a
	// QPushButton as their widget.
	for (const auto& view : views)
		if (view.kind == display::ViewKind::Button && view.widget->isVisible()
		    && static_cast<QPushButton*>(view.widget)->text() == wanted)
			return static_cast<QPushButton*>(view.widget);
	for (const auto& view : views)
		if (view.kind == display::ViewKind::Button && view.widget->isVisible()
		    && view.name == labelOrName)
			return static_cast<QPushButton*>(view.widget);
	return nullptr;
}

// The window's view with the kit name, or null.
QWidget* FindNamedView(const WindowFacts& window, const std::string& name)
{
	for (const auto& view : display::query::Views(window.handle))
		if (view.name == name)
			return view.widget;
	return nullptr;
}

// For a name not listed here the answer is false and *key stays unset, so callers must look at the
// result before they use the key. Qt tells the main Return key from the keypad's Enter, hence the
// two names.
bool KeyFor(const std::string& name, Qt::Key* key)
{
	if (name == "Return")
		*key = Qt::Key_Return;
	else if (name == "Escape")
		*key = Qt::Key_Escape;
	else if (name == "Tab")
		*key = Qt::Key_Tab;
	else if (name == "F10")
		*key = Qt::Key_F10;
	else if (name == "KeypadEnter")
		*key = Qt::Key_Enter;
	else
		return false;
	return true;
}

// The contrast of two colours as the accessibility guidelines define it, from 1 to 21.
double Luminance(QColor color)
{
	// Turns an sRGB channel into linear light, since the weights below apply only to linear
	// values. 0 and 1 stay as they are, while 0.5 becomes about 0.214.
	const auto linear = [](double c) {
		return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
	};
	// The weights add up to 1, so black gives 0 and white 1.
	return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
	       + 0.0722 * linear(color.blueF());
}

double ContrastRatio(QColor a, QColor b)
{
	const double first = Luminance(a);
	const double second = Luminance(b);
	// The lighter colour always goes on top, so the order of the arguments does not matter. White
	// and black give 1.05 / 0.05 = 21, two equal colours give 1.
	return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The colour most of the area has: what the text stands on.
QColor Commonest(const QImage& image, const QRect& area)
{
	std::unordered_map<QRgb, int> counts;
	QRgb commonest = 0;
	int most = 0;
	for (int y = area.top(); y <= area.bottom(); y++)
		for (int x = area.left(); x <= area.right(); x++) {
			const QRgb pixel = image.pixel(x, y);
			// Only a strictly higher count takes the lead, so on a tie the colour that reached the
			// count first stays.
			if (++counts[pixel] > most) {
				most = counts[pixel];
				commonest = pixel;
			}
		}
	return QColor(commonest);
}

// The strongest contrast of any pixel of the area against its background: where the text's
// strokes cover a whole pixel, its colour. An area without text answers 1.
double ContrastIn(const QImage& image, QRect area)
{
	// Clipped first, because pixel() needs coordinates inside the image. If nothing of the area is
	// left there is no background to find, and the answer is 1.
	area = area.intersected(image.rect());
	if (area.isEmpty())
		return 1;
	const QColor back = Commonest(image, area);
	double best = 1;
	for (int y = area.top(); y <= area.bottom(); y++)
		for (int x = area.left(); x <= area.right(); x++)
			best = std::max(best, ContrastRatio(back, QColor(image.pixel(x, y))));
	return best;
}

// Where a widget's text is drawn, in the coordinates of its window, and whether all of it
// fits there.
QRect TextArea(QWidget* widget, const QString& text, bool* fits)
{
	const QFontMetrics metrics(widget->font());
	QRect area;
	if (auto* button = qobject_cast<QPushButton*>(widget)) {
		QStyleOptionButton option;
		option.initFrom(button);
		option.text = text;
		// The style's contents rectangle decides whether the text fits, not the size of the
		// button: a text 70 wide is cut in contents 60 wide, even if the button itself measures
		// 80.
		area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
		*fits =
		    metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height();
		// Inside the bevel: its edge is no text.
		area = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
		                           metrics.size(0, text).boundedTo(area.size()), area);
	} else if (auto* label = qobject_cast<QLabel*>(widget)) {
		const QRect inside = label->contentsRect();
		// A wrapped text takes the width it is given, so what decides is the height it needs at
		// that width. The whole inside is then searched for contrast, as the place of the single
		// lines is not worked out.
		if (label->wordWrap()) {
			*fits = label->heightForWidth(inside.width()) <= inside.height();
			area = inside;
		} else {
			// The rectangle is about a million pixels each way so that it does not limit the text;
			// the result is the text's natural size, line breaks included.
			const QRect needed = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
			                                          Qt::AlignLeft | Qt::AlignTop, text);
			*fits = needed.width() <= inside.width() && needed.height() <= inside.height();
			// Cut down to the inside and placed by the label's own alignment, so that a
			// right-aligned text is looked for on the right.
			area = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
			                           needed.size().boundedTo(inside.size()), inside);
		}
	}
	// The picture shows the whole window, so the area has to be moved from the widget's
	// coordinates to the window's.
	return QRect(widget->mapTo(widget->window(), area.topLeft()), area.size());
}

TextLook LookOf(const QImage& picture, QWidget* widget, const std::string& name)
{
	TextLook look;
	look.name = name;
	QString text;
	if (auto* label = qobject_cast<QLabel*>(widget))
		text = label->text();
	else if (auto* button = qobject_cast<QPushButton*>(widget))
		text = button->text();
	look.text = text.toStdString();
	// TextArea sets look.fits through the pointer while it works out the rectangle, so this one
	// call gives both answers.
	look.contrast = ContrastIn(picture, TextArea(widget, text, &look.fits));
	return look;
}

// A menu bar that runs out of room folds its items behind a button of its own.
void AddMenuBar(const QImage& picture, QMenuBar* bar, const std::string& name,
                std::vector<TextLook>* looks)
{
	// As soon as a folding button shows, each item of the bar is reported as cut, even one that is
	// still drawn, because the bar as a whole ran out of room.
	bool folded = false;
	for (QToolButton* button : bar->findChildren<QToolButton*>())
		folded = folded || button->isVisible();
	for (QAction* action : bar->actions()) {
		const QRect item = bar->actionGeometry(action);
		TextLook look;
		look.name = name;
		look.text = action->text().toStdString();
		look.fits = !folded && !item.isEmpty() && bar->rect().contains(item);
		const QRect inItsWindow(bar->mapTo(bar->window(), item.topLeft()), item.size());
		// Two pixels come off each side to keep an item's edge out of the contrast: 60 by 22
		// leaves 56 by 18.
		look.contrast = ContrastIn(picture, inItsWindow.adjusted(2, 2, -2, -2));
		looks->push_back(look);
	}
}

// With dimButtonText the button text is grey 0x6a on a button of about 0x48, a contrast of roughly
// 1.7. The normal text reaches about 7.9 on the same button, so a contrast check can be shown both
// a good and a bad case.
QPalette DarkPalette(bool dimButtonText)
{
	const QColor window(0x35, 0x35, 0x35), text(0xee, 0xee, 0xee), base(0x24, 0x24, 0x24),
	    button(0x48, 0x48, 0x4a), dim(0x80, 0x80, 0x80);
	// Qt derives the remaining shades, such as the light and dark edges, from these two colours;
	// the calls below then replace single roles.
	QPalette palette(button, window);
	palette.setColor(QPalette::WindowText, text);
	palette.setColor(QPalette::Text, text);
	palette.setColor(QPalette::ButtonText, dimButtonText ? QColor(0x6a, 0x6a, 0x6a) : text);
	palette.setColor(QPalette::Base, base);
	palette.setColor(QPalette::AlternateBase, window);
	palette.setColor(QPalette::Highlight, QColor(0x2a, 0x6a, 0xb0));
	palette.setColor(QPalette::HighlightedText, Qt::white);
	palette.setColor(QPalette::ToolTipBase, base);
	palette.setColor(QPalette::ToolTipText, text);
	palette.setColor(QPalette::PlaceholderText, dim);
	// Must come after the calls above: setColor without a group sets the role in all groups and
	// would overwrite the dimmed text of disabled widgets.
	for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
		palette.setColor(QPalette::Disabled, role, dim);
	return palette;
}

} // namespace

namespace {

// The CPU time the whole process has had so far, in milliseconds.
int64 ProcessCpuMs()
{
	rusage usage;
	if (::getrusage(RUSAGE_SELF, &usage) != 0)
		return 0;
	// The microseconds are added before the division, so that small parts are not lost one by one:
	// 600 and 700 make 1 ms, while each divided alone would give 0.
	return (int64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
	       + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// One maximum for all robots of the process, raised only by a WaitIdle that succeeded. It is
// atomic so that robots on different threads can update it.
std::atomic<int64> sLongestIdleWaitMs{0};

// A wait's deadline that a process kept off the CPUs cannot spend: the clock goes on while a
// machine or its host is stalled, and a wait that ran out then would blame loopers that never
// had a chance to run. It passes at the timeout once the process has had a tenth of that time
// on a CPU meanwhile (a looper that is stuck or spinning fails then, as before); a process that
// has not gets up to three times the timeout.
class Deadline {
public:
	explicit Deadline(std::chrono::milliseconds timeout)
	    : fStart(Clock::now()), fTimeout(timeout), fCpuAtStart(ProcessCpuMs())
	{
	}

	bool Passed() const
	{
		const auto waited = Clock::now() - fStart;
		if (waited < fTimeout)
			return false;
		// With a timeout of 20000 ms, nothing passes during the first 20 s. From then on 2000 ms
		// of CPU time are enough to end the wait; a process that had less may go on until 60 s.
		return waited >= 3 * fTimeout || CpuMs() >= fTimeout.count() / 10;
	}

	int64 WaitedMs() const
	{
		return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - fStart).count();
	}
	int64 CpuMs() const { return ProcessCpuMs() - fCpuAtStart; }

private:
	Clock::time_point fStart;
	std::chrono::milliseconds fTimeout;
	int64 fCpuAtStart;
};

} // namespace
void SetDesktopLook(DesktopPalette palette, double points)
{
	OnDisplay([&] {
		// Both statics are filled on the first call, before anything is changed. AsStarted and a
		// size of 0 therefore lead back to the first palette and font, however often the look was
		// switched in between.
		static const QPalette startPalette = QApplication::palette();
		static const QFont startFont = QApplication::font();
		QApplication::setPalette(palette == DesktopPalette::AsStarted
		                             ? startPalette
		                             : DarkPalette(palette == DesktopPalette::DarkWithDimText));
		QFont font = startFont;
		if (points > 0)
			font.setPointSizeF(points);
		QApplication::setFont(font);
		// Read again only now that both the palette and the font are in place.
		display::query::ReadDesktopLook();
	});
}

std::ostream& operator<<(std::ostream& out, const TextLook& look)
{
	return out << "\"" << look.text << "\" (" << look.name << "): " << (look.fits ? "fits" : "cut")
	           << ", contrast " << look.contrast;
}

Robot::Robot(std::chrono::milliseconds timeout) : fTimeout(timeout) {}

std::chrono::milliseconds Robot::LongestIdleWait()
{
	return std::chrono::milliseconds(sLongestIdleWaitMs.load());
}

// Runs the check on the display's thread, after the events pending there, until it holds or time
// runs out; the text in `what` completes the failure message. The check may run many times, so one
// that sends input must either return true right after it, as in PressNoWait, or make sure it is
// not sent needlessly again, as the menu calls do.
bool Robot::Eventually(const std::function<bool()>& check, const std::string& what)
{
	const Deadline deadline(fTimeout);
	while (true) {
		// Taken before the check, so that progress made while the check runs shows as a difference
		// to WaitChange below and is not slept through.
		const uint64 changes = kit::Activity::Changes();
		if (OnDisplay<bool>([&] {
			    QCoreApplication::processEvents();
			    return check();
		    }))
			return true;
		// Looked at only after a failed check: the condition is tested at least once, and one that
		// comes true late still counts.
		if (deadline.Passed()) {
			ADD_FAILURE() << "robot: timed out after " << deadline.WaitedMs() << " ms waiting for "
			              << what << " (" << deadline.CpuMs() << " ms of CPU meanwhile)";
			return false;
		}
		// Woken by any looper's progress; the short bound catches display-only changes.
		kit::Activity::WaitChange(changes, 20000);
	}
}

bool Robot::WaitIdle()
{
	const Deadline deadline(fTimeout);
	// Kept only for the failure message, which reports how much progress was made during the whole
	// wait.
	const uint64 changesAtStart = kit::Activity::Changes();
	int quietRounds = 0;
	while (quietRounds < 2) {
		const uint64 changes = kit::Activity::Changes();
		OnDisplay([] { QCoreApplication::processEvents(); });
		// A busy count of 0 is not enough by itself, as a looper may have taken up and finished
		// work during the round; only the change counter shows that. Two quiet rounds in a row are
		// needed, and a disturbed one starts the count again.
		if (kit::Activity::Busy() == 0 && kit::Activity::Changes() == changes) {
			quietRounds++;
			continue;
		}
		quietRounds = 0;
		// Asked only after a disturbed round, so quiet rounds that come after the deadline still
		// succeed.
		if (deadline.Passed()) {
			// What tells a stuck looper from a starved process: the work still counted, the
			// progress made meanwhile, and the CPU time the process had.
			ADD_FAILURE() << "robot: the loopers did not become idle within " << fTimeout.count()
			              << " ms (" << kit::Activity::Busy() << " still busy, "
			              << kit::Activity::Changes() - changesAtStart << " changes, "
			              << deadline.CpuMs() << " ms of CPU in " << deadline.WaitedMs() << " ms)";
			return false;
		}
		kit::Activity::WaitQuiet(20000);
	}
	const int64 waited = deadline.WaitedMs();
	// Raises the maximum without a lock. When the exchange fails, the value now stored is loaded
	// into longest and compared again: with 300 stored and 450 waited, 450 goes in, unless another
	// thread has stored 500 meanwhile, which ends the loop.
	for (int64 longest = sLongestIdleWaitMs.load();
	     waited > longest && !sLongestIdleWaitMs.compare_exchange_weak(longest, waited);) {
	}
	return true;
}

// The descriptions are copies made on the display's thread, so a test can keep them after the
// windows have gone.
std::vector<WindowInfo> Robot::VisibleWindows()
{
	std::vector<WindowInfo> windows;
	OnDisplay([&] {
		for (const WindowFacts& window : display::query::Windows(true))
			windows.push_back(DescribeWindow(window));
	});
	return windows;
}

bool Robot::WaitForWindow(const std::string& title, WindowInfo* info)
{
	return Eventually(
	    [&] {
		    WindowFacts window;
		    if (!FindTopLevel(title, true, &window))
			    return false;
		    // Filled in the same turn on the display's thread that found the window, so the window
		    // cannot change between the two.
		    if (info != nullptr)
			    *info = DescribeWindow(window);
		    return true;
	    },
	    "a visible window titled \"" + title + "\"");
}

bool Robot::WaitForWindowGone(const std::string& title)
{
	return Eventually([&] { return FindTopLevel(title, true) == nullptr; },
	                  "no visible window titled \"" + title + "\"");
}

bool Robot::IsVisible(const std::string& title)
{
	return OnDisplay<bool>([&] { return FindTopLevel(title, true) != nullptr; });
}

// Counts what is visible now and does not wait, so a test that expects a window to come has to
// wait for it first.
int Robot::CountWindows(const std::string& title)
{
	return OnDisplay<int>([&] {
		int count = 0;
		for (const WindowFacts& window : display::query::Windows(true))
			count += window.widget->windowTitle() == QString::fromStdString(title) ? 1 : 0;
		return count;
	});
}

// Leaves out the idle wait that Press adds, so a test can look at the program while the press is
// still being handled.
bool Robot::PressNoWait(const std::string& title, const std::string& labelOrName)
{
	if (!WaitForWindow(title))
		return false;
	bool pressed = false;
	const bool found = Eventually(
	    [&] {
		    WindowFacts window;
		    QPushButton* button =
		        FindTopLevel(title, true, &window) ? FindButton(window, labelOrName) : nullptr;
		    if (button == nullptr)
			    return false;
		    // The check ends here whatever Click answers, so a button is not clicked twice. The
		    // outcome travels in `pressed`, which makes the call return false if the click could
		    // not be sent.
		    pressed = Click(button);
		    return true;
	    },
	    "a button \"" + labelOrName + "\" in \"" + title + "\"");
	return found && pressed;
}

bool Robot::Press(const std::string& title, const std::string& labelOrName)
{
	return PressNoWait(title, labelOrName) && WaitIdle();
}

bool Robot::Type(const std::string& title, const std::string& text, const std::string& viewName)
{
	if (!WaitForWindow(title))
		return false;
	const bool typed = OnDisplay<bool>([&] {
		WindowFacts window;
		if (!FindTopLevel(title, true, &window))
			return false;
		// Without a view name the text goes to the window's own focus widget. If there is none, or
		// no view has the given name, the test fails below.
		QWidget* target =
		    viewName.empty() ? window.widget->focusWidget() : FindNamedView(window, viewName);
		if (target == nullptr || target->window()->windowHandle() == nullptr)
			return false;
		// Focus is given as a click into the field would give it, and a field that already has it
		// is left alone.
		if (!target->hasFocus())
			target->setFocus(Qt::MouseFocusReason);
		QWindow* handle = target->window()->windowHandle();
		for (char c : text) {
			// A line break is typed with Shift held, because a plain Return may be taken by the
			// window as a command, such as pressing its default button.
			if (c == '\n')
				QTest::keyClick(handle, Qt::Key_Return, Qt::ShiftModifier);
			else
				QTest::keyClick(handle, c);
		}
		return true;
	});
	if (!typed)
		ADD_FAILURE() << "robot: no text field to type into in \"" << title << "\"";
	return typed && WaitIdle();
}

// The key is sent to the window, so its receiver depends on the focus and the shortcuts there. An
// unknown key name fails the test before any waiting.
bool Robot::PressKey(const std::string& title, const std::string& keyName)
{
	Qt::Key key;
	if (!KeyFor(keyName, &key)) {
		ADD_FAILURE() << "robot: unknown key " << keyName;
		return false;
	}
	if (!WaitForWindow(title))
		return false;
	const bool sent = OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, true);
		if (window == nullptr || window->windowHandle() == nullptr)
			return false;
		QTest::keyClick(window->windowHandle(), key);
		return true;
	});
	return sent && WaitIdle();
}

std::string Robot::OpenMenu()
{
	// The result is not needed: a wait that runs out has already failed the test, and the open
	// menu is reported all the same.
	WaitIdle();
	return OnDisplay<std::string>([] {
		auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
		return menu == nullptr ? std::string() : menu->title().toStdString();
	});
}

// Works in two waits because a menu does not open at once: the first clicks the bar until the menu
// shows, the second clicks the item. The menu is held by a QPointer, which turns null if it is
// deleted in between, and the second wait then keeps trying until its time is up.
bool Robot::ChooseMenu(const std::string& title, const std::string& menuName,
                       const std::string& item)
{
	if (!WaitForWindow(title))
		return false;
	QPointer<QMenu> menu;
	const bool opened = Eventually(
	    [&] {
		    QWidget* window = FindTopLevel(title, true);
		    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
		    if (bar == nullptr)
			    return false;
		    for (QAction* action : bar->actions()) {
			    if (action->text() != QString::fromStdString(menuName) || !action->menu())
				    continue;
			    menu = action->menu();
			    // Clicked only while the menu is closed, since this check may run again and a
			    // click on the title of an open menu would close it.
			    if (!menu->isVisible()) {
				    const QPoint at = bar->actionGeometry(action).center();
				    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
				                      bar->mapTo(window, at));
			    }
			    return menu->isVisible();
		    }
		    return false;
	    },
	    "the menu \"" + menuName + "\" of \"" + title + "\" to open");
	if (!opened)
		return false;
	const bool chosen = Eventually(
	    [&] {
		    if (menu.isNull() || menu->windowHandle() == nullptr)
			    return false;
		    for (QAction* action : menu->actions()) {
			    if (action->text() != QString::fromStdString(item))
				    continue;
			    const QPoint at = menu->actionGeometry(action).center();
			    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
			    return true;
		    }
		    return false;
	    },
	    "the item \"" + item + "\" in the menu \"" + menuName + "\"");
	return chosen && WaitIdle();
}

// Reads the items without opening the menu, from a hidden window too. The list is empty if the
// window, its bar or the menu is not there; a separator without text appears as an empty string.
std::vector<std::string> Robot::MenuItems(const std::string& title, const std::string& menuName)
{
	std::vector<std::string> items;
	OnDisplay([&] {
		QWidget* window = FindTopLevel(title, false);
		auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
		if (bar == nullptr)
			return;
		for (QAction* action : bar->actions())
			if (action->text() == QString::fromStdString(menuName) && action->menu())
				for (QAction* item : action->menu()->actions())
					items.push_back(item->text().toStdString());
	});
	return items;
}

bool Robot::Close(const std::string& title)
{
	const bool closed = OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, true);
		if (window == nullptr || window->windowHandle() == nullptr)
			return false;
		// Through the window system, as the close box would.
		window->windowHandle()->close();
		// True means that the request was sent. The program may still refuse to close, so a test
		// that needs the window gone has to wait for that separately.
		return true;
	});
	if (!closed)
		ADD_FAILURE() << "robot: no visible window \"" << title << "\" to close";
	return closed && WaitIdle();
}

bool Robot::WaitForAlert(AlertInfo* info)
{
	return Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert))
			    return false;
		    if (info != nullptr)
			    *info = DescribeAlert(alert);
		    return true;
	    },
	    "an alert");
}

bool Robot::Answer(const std::string& label, AlertInfo* info)
{
	AlertInfo seen;
	bool clicked = false;
	// Turns null by itself when the alert is deleted, so the last wait can tell a deleted alert
	// from a hidden one without touching freed memory.
	QPointer<QWidget> answered;
	const bool found = Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert))
			    return false;
		    seen = DescribeAlert(alert);
		    for (QPushButton* button : alert.buttons)
			    if (button->text() == QString::fromStdString(label)) {
				    answered = alert.widget;
				    clicked = Click(button);
				    return true;
			    }
		    // An alert without the wanted button ends the wait too. Waiting longer would not give
		    // it one, and the failure below can then name the alert that was seen.
		    return true;
	    },
	    "an alert to answer with \"" + label + "\"");
	if (info != nullptr)
		*info = seen;
	if (found && !clicked)
		ADD_FAILURE() << "robot: the alert \"" << seen.title << "\" (\"" << seen.text
		              << "\") has no button \"" << label << "\"";
	if (!found || !clicked)
		return false;
	// The press counts once the alert has gone.
	return Eventually([&] { return answered.isNull() || !answered->isVisible(); },
	                  "the alert \"" + seen.title + "\" to close after \"" + label + "\"")
	       && WaitIdle();
}

// Unlike Answer, this does not wait for the alert to close, so a test can also send a key that is
// meant to leave it open.
bool Robot::AnswerByKey(const std::string& keyName, AlertInfo* info)
{
	Qt::Key key;
	if (!KeyFor(keyName, &key)) {
		ADD_FAILURE() << "robot: unknown key " << keyName;
		return false;
	}
	const bool sent = Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert) || alert.widget->windowHandle() == nullptr)
			    return false;
		    if (info != nullptr)
			    *info = DescribeAlert(alert);
		    QTest::keyClick(alert.widget->windowHandle(), key);
		    return true;
	    },
	    "an alert to send " + keyName + " to");
	return sent && WaitIdle();
}

int Robot::CountAlerts()
{
	return OnDisplay<int>([] { return int(display::CountAlerts()); });
}

// Waits for idle first, so that objects on their way out are not counted. The display and the
// looper registry are asked one after the other, and the numbers belong together only as long as
// the program stays quiet.
Holdings Robot::Held()
{
	Holdings held;
	WaitIdle();
	OnDisplay([&] { held.display = display::query::Held(); });
	held.loopers = kit::LooperRegistry::Count();
	return held;
}

std::ostream& operator<<(std::ostream& out, const Holdings& held)
{
	const display::query::Holdings& d = held.display;
	return out << "{widgets " << d.widgets << ", windows " << d.windows << ", views " << d.views
	           << ", menus " << d.menus << ", alerts " << d.alerts << ", reading orders "
	           << d.readingOrders << ", refused owners " << d.refusedOwners << ", cached pictures "
	           << d.cachedPictures << " KiB, loopers " << held.loopers << "}";
}

// Searches hidden windows too and does not wait. An empty list can mean a window without views as
// well as no window with that title.
std::vector<ViewInfo> Robot::Views(const std::string& title)
{
	std::vector<ViewInfo> views;
	OnDisplay([&] {
		WindowFacts window;
		if (FindTopLevel(title, false, &window))
			views = DescribeViews(window);
	});
	return views;
}

bool Robot::FindView(const std::string& title, const std::string& nameOrLabel, ViewInfo* info)
{
	// Name and text are compared view by view, so the first view that matches either way wins;
	// FindButton, by contrast, tries all labels before it tries names.
	for (const ViewInfo& view : Views(title))
		if (view.name == nameOrLabel || view.text == nameOrLabel) {
			if (info != nullptr)
				*info = view;
			return true;
		}
	return false;
}

// Answers at once and also finds hidden windows, where WaitForWindow waits and accepts visible
// ones only.
bool Robot::FindWindow(const std::string& title, WindowInfo* info)
{
	return OnDisplay<bool>([&] {
		WindowFacts window;
		if (!FindTopLevel(title, false, &window))
			return false;
		if (info != nullptr)
			*info = DescribeWindow(window);
		return true;
	});
}

bool Robot::WaitsForFirstPaint(int64 window)
{
	return OnDisplay<bool>([&] { return display::query::WaitsForFirstPaint(window); });
}

bool Robot::WaitBuiltUnasked(int64 window)
{
	return Eventually([&] { return !display::query::WaitsForFirstPaint(window); },
	                  "the window built after the first paint");
}

std::vector<TextLook> Robot::Texts(const std::string& title)
{
	std::vector<TextLook> looks;
	OnDisplay([&] {
		WindowFacts window;
		if (!FindTopLevel(title, false, &window))
			return;
		// One picture serves all texts of the window. grab() has the widget paint itself, so this
		// works even if the window is hidden or covered.
		const QImage picture = window.widget->grab().toImage();
		for (const auto& view : display::query::Views(window.handle)) {
			// A menu bar is measured item by item, a string or button as one text. Views without
			// text are left out, since there is nothing to measure.
			if (view.kind == display::ViewKind::MenuBar)
				AddMenuBar(picture, static_cast<QMenuBar*>(view.widget), view.name, &looks);
			else if ((view.kind == display::ViewKind::String
			          || view.kind == display::ViewKind::Button)
			         && !view.text.empty())
				looks.push_back(LookOf(picture, view.widget, view.name));
		}
	});
	return looks;
}

std::vector<TextLook> Robot::AlertTexts()
{
	std::vector<TextLook> looks;
	// The check adds to looks only in the round that finds an alert and then returns true, so no
	// text is listed twice.
	Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert))
			    return false;
		    const QImage picture = alert.widget->grab().toImage();
		    for (QLabel* label : alert.widget->findChildren<QLabel*>())
			    if (!label->text().isEmpty())
				    looks.push_back(LookOf(picture, label, alert.description.title));
		    for (QPushButton* button : alert.buttons)
			    looks.push_back(LookOf(picture, button, alert.description.title));
		    return true;
	    },
	    "an alert to read");
	return looks;
}

// Gives two answers, so that a bar with room for its items can be told from one whose folding
// button shows but has an empty icon: the result says whether the button is visible, *drawn
// whether its icon has at least one pixel that is not fully transparent.
bool Robot::MenuOverflowArrow(const std::string& title, bool* drawn)
{
	*drawn = false;
	bool shown = false;
	WaitIdle();
	OnDisplay([&] {
		QWidget* window = FindTopLevel(title, true);
		auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
		auto* arrow = bar ? bar->findChild<QToolButton*>() : nullptr;
		if (arrow == nullptr || !arrow->isVisible())
			return;
		shown = true;
		const QImage picture = arrow->icon().pixmap(arrow->iconSize()).toImage();
		for (int y = 0; y < picture.height() && !*drawn; y++)
			for (int x = 0; x < picture.width() && !*drawn; x++)
				*drawn = qAlpha(picture.pixel(x, y)) > 0;
	});
	return shown;
}

// Opens the menu by a click as ChooseMenu does, measures its items from a picture, and closes it
// again. If it does not open, the test fails and the list is empty.
std::vector<TextLook> Robot::MenuTexts(const std::string& title, const std::string& menuName)
{
	std::vector<TextLook> looks;
	QPointer<QMenu> menu;
	const bool opened = Eventually(
	    [&] {
		    QWidget* window = FindTopLevel(title, true);
		    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
		    for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
			    if (action->text() != QString::fromStdString(menuName) || !action->menu())
				    continue;
			    menu = action->menu();
			    if (!menu->isVisible())
				    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
				                      bar->mapTo(window, bar->actionGeometry(action).center()));
			    return menu->isVisible();
		    }
		    return false;
	    },
	    "the menu \"" + menuName + "\" of \"" + title + "\" to open");
	if (!opened)
		return looks;
	OnDisplay([&] {
		if (menu.isNull())
			return;
		const QImage picture = menu->grab().toImage();
		const QFontMetrics metrics(menu->font());
		for (QAction* action : menu->actions()) {
			const QRect item = menu->actionGeometry(action);
			TextLook look;
			look.name = menuName;
			look.text = action->text().toStdString();
			// The text has to be narrower than its item, not just as wide: 80 in an item of 80
			// counts as cut.
			look.fits = metrics.horizontalAdvance(action->text()) < item.width()
			            && metrics.height() <= item.height();
			look.contrast = ContrastIn(picture, item.adjusted(2, 2, -2, -2));
			looks.push_back(look);
		}
		// An open popup takes the mouse and keyboard input, so it must be gone before the test's
		// next step.
		menu->close();
	});
	WaitIdle();
	return looks;
}

// Takes hidden windows too and returns false, without failing the test, if there is no such window
// or the file cannot be written. Qt picks the image format from the path's suffix.
bool Robot::Grab(const std::string& title, const std::string& path)
{
	return OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, false);
		return window != nullptr && window->grab().save(QString::fromStdString(path));
	});
}

} // namespace robot
