// The top-level widget of a kit window: routes the close box and Enter/Escape to the kit.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Display.h"

class KitWindow : public QWidget {
public:
	KitWindow(display::InputSink sink, uint32 flags);
	~KitWindow() override;

	void Report(display::Input input, int32 token);
	void SetDefaultButton(QPushButton* button);
	void SetCancelButton(QPushButton* button, bool isCancel);
	QPushButton* DefaultButton() const { return fDefault; }
	QPushButton* CancelButton() const { return fCancel; }
	bool WasShown() const { return fShown; }

	// Whether a window has been shown and not painted since.
	static bool AnyUnpainted();

protected:
	void closeEvent(QCloseEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void showEvent(QShowEvent* event) override;
	void hideEvent(QHideEvent* event) override;
	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	bool OpenMenu();

	display::InputSink fSink;
	bool fClosable;
	QPointer<QPushButton> fDefault;
	QPointer<QPushButton> fCancel;
	bool fShown = false;
};
