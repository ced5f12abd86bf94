// The top-level widget of a kit window.
#include "KitWindow.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "ApplicationIcon.h"
#include "KitAccessible.h"
#include "KitAlert.h"

namespace {

// Shown, and not painted since.
std::vector<KitWindow*> sUnpainted;

// Once no window shown waits for its paint, the alerts held for it are built, after Qt has
// sent the picture.
void Forget(KitWindow* window)
{
	sUnpainted.erase(std::remove(sUnpainted.begin(), sUnpainted.end(), window), sUnpainted.end());
	if (sUnpainted.empty() && KitAlert::AnyHeld())
		QTimer::singleShot(0, qApp, [] {
			if (!KitWindow::AnyUnpainted())
				KitAlert::BuildHeld();
		});
}

} // namespace

KitWindow::KitWindow(display::InputSink sink, uint32 flags)
    : fSink(std::move(sink)), fClosable(!(flags & B_NOT_CLOSABLE))
{
	Qt::WindowFlags qtFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
	if (!(flags & B_NOT_CLOSABLE))
		qtFlags |= Qt::WindowCloseButtonHint;
	if (!(flags & B_NOT_MINIMIZABLE))
		qtFlags |= Qt::WindowMinimizeButtonHint;
	if (!(flags & B_NOT_ZOOMABLE) && !(flags & B_NOT_RESIZABLE))
		qtFlags |= Qt::WindowMaximizeButtonHint;
	setWindowFlags(qtFlags);
	setAttribute(Qt::WA_DeleteOnClose, false);
}

// While an alert is up, nothing but the alert takes input.
void KitWindow::Report(display::Input input, int32 token)
{
	if (KitAlert::AnyOpen() || !fSink)
		return;
	fSink(input, token);
}

void KitWindow::SetDefaultButton(QPushButton* button)
{
	fDefault = button;
}

void KitWindow::SetCancelButton(QPushButton* button, bool isCancel)
{
	if (isCancel)
		fCancel = button;
	else if (fCancel == button)
		fCancel = nullptr;
}

void KitWindow::closeEvent(QCloseEvent* event)
{
	// The kit decides: the close box only asks the window to quit.
	event->ignore();
	if (fClosable)
		Report(display::Input::CloseRequested, 0);
}

// Enter presses the default button, or in a window without one the focused button; F10 opens
// the first menu, as on other desktops.
void KitWindow::keyPressEvent(QKeyEvent* event)
{
	const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
	if (enter && fDefault != nullptr && fDefault->isEnabled()) {
		fDefault->click();
		return;
	}
	// Only the main Enter key: a screen reader takes the keypad's for its own commands, and
	// one that slipped through must not press a button.
	auto* focused = qobject_cast<QPushButton*>(focusWidget());
	const bool mainEnter = event->key() == Qt::Key_Return;
	if (mainEnter && fDefault == nullptr && focused != nullptr && focused->isEnabled()) {
		focused->click();
		return;
	}
	if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier && OpenMenu())
		return;
	if (event->key() == Qt::Key_Escape && fCancel != nullptr && fCancel->isEnabled()) {
		fCancel->click();
		return;
	}
	QWidget::keyPressEvent(event);
}

bool KitWindow::OpenMenu()
{
	auto* bar = findChild<QMenuBar*>();
	if (bar == nullptr || bar->actions().isEmpty() || !bar->isVisible())
		return false;
	bar->setActiveAction(bar->actions().first());
	return true;
}

KitWindow::~KitWindow()
{
	Forget(this);
}

bool KitWindow::AnyUnpainted()
{
	return !sUnpainted.empty();
}

// Before the window is mapped, so that the desktop has the icon as it first shows it.
void KitWindow::showEvent(QShowEvent* event)
{
	if (!fShown)
		RenewAccessibleObjects(this);
	fShown = true;
	// The focused button shows its ring from the start, not only after the first Tab: a
	// player on the keyboard needs to see where a key goes.
	setAttribute(Qt::WA_KeyboardFocusChange);
	if (!event->spontaneous()) {
		display::ApplyApplicationIcon(this);
		if (std::find(sUnpainted.begin(), sUnpainted.end(), this) == sUnpainted.end())
			sUnpainted.push_back(this);
		if (QWindow* native = windowHandle())
			native->installEventFilter(this);
	}
	QWidget::showEvent(event);
}

void KitWindow::hideEvent(QHideEvent* event)
{
	if (!event->spontaneous())
		Forget(this);
	QWidget::hideEvent(event);
}

// Qt paints an exposed window and sends its pixels while it handles the expose, so what
// Forget queues from here runs once the picture is on its way to the screen.
bool KitWindow::eventFilter(QObject* watched, QEvent* event)
{
	if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
		Forget(this);
	return QWidget::eventFilter(watched, event);
}
