// The display's start and end, and the state its files share.
#include <QLabel>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ApplicationIcon.h"
#include "DeferredWindows.h"
#include "Dispatcher.h"
#include "DisplayState.h"
#include "FontWarmUp.h"
#include "KitAccessible.h"
#include "KitAlert.h"
#include "KitStyle.h"

namespace display {

namespace {

State* sState = nullptr;

int sArgc = 1;
char sArgv0[] = "skelvane";
char* sArgv[] = {sArgv0, nullptr};

} // namespace

State& Shared()
{
	return *sState;
}

void SetBackground(QWidget* widget, QColor color)
{
	QPalette palette = widget->palette();
	palette.setColor(QPalette::Window, color);
	widget->setPalette(palette);
	widget->setAutoFillBackground(true);
}

QString TextOf(const QWidget* widget)
{
	if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
		return edit->toPlainText();
	if (auto* label = qobject_cast<const QLabel*>(widget))
		return label->text();
	if (auto* button = qobject_cast<const QPushButton*>(widget))
		return button->text();
	return QString();
}

bool Initialize()
{
	if (IsReady())
		return true;
	sState = new State;
	if (QApplication::instance() == nullptr) {
		const FontWarmUp fonts;
		QApplication::setStyle(new KitStyle);
		sState->application = std::make_unique<QApplication>(sArgc, sArgv);
	}
	// The application keeps the desktop's palette and font, for whatever Qt shows of its own
	// (a text field's context menu); the kit's widgets take the kit's look.
	ReadDesktopLook();
	QApplication::setQuitOnLastWindowClosed(false);
	// The style caches each bevel it draws under a key made from the widget's palette, which
	// Qt 6.4 makes anew for every widget, and the cache keeps every such key for good, even
	// once its picture is dropped. Every alert, amount window and game brings new widgets, so
	// a long sitting would grow by every button ever drawn. Drawn afresh, the bevels cost
	// little: the kit's windows hold a few dozen plain widgets.
	QPixmapCache::setCacheLimit(0);
	InstallKitAccessibility();
	DeferredWindows::Start();
	dispatcher::Start();
	return true;
}

void Shutdown()
{
	if (!IsDisplayThread())
		return;
	KitAlert::AnswerAll(-1);
	dispatcher::RunPending();
	DeferredWindows::Stop();
	for (auto& [handle, window] : sState->windows)
		delete window.widget.data();
	dispatcher::Stop();
	ForgetApplicationIcon();
	delete sState;
	sState = nullptr;
}

} // namespace display
