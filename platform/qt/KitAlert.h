// The kit's alert: icon, wrapped text and buttons right-aligned in the order given.
#pragma once

#include <vector>

#include <QDialog>
#include <QList>
#include <QPushButton>

#include "Display.h"

class KitAlert : public QDialog {
public:
	KitAlert(const display::AlertSpec& desc, display::AlertDone done);
	~KitAlert() override;

	// Answers once; later presses and closes do nothing.
	void Answer(int32 index);
	const display::AlertSpec& Description() const { return fSpec; }
	// In the order of the labels.
	std::vector<QPushButton*> Buttons() const;
	static bool AnyOpen();
	// The alert shown last of those still open: the one that takes input.
	static KitAlert* Newest();
	static int32 CountOpen();
	static void AnswerAll(int32 index);
	static void AnswerAllOf(int32 owner, int32 index);

	// An alert asked for while a window just shown has yet to paint waits for that paint (or
	// for kHoldMs), so that the window is on the screen before the alert over it is built. A
	// held alert counts as open: it takes input from the windows and is answered by AnswerAll.
	using Builder = void (*)(const display::AlertSpec& desc, display::AlertDone done);
	static void Hold(const display::AlertSpec& desc, display::AlertDone done, Builder build);
	static bool AnyHeld();
	// Builds the held alerts, in the order they were asked for.
	static void BuildHeld();
	// Lays out an alert that is never shown, so that the first real one finds Qt's code and
	// the style's pictures ready.
	static void Rehearse();

protected:
	void keyPressEvent(QKeyEvent* event) override;
	void closeEvent(QCloseEvent* event) override;
	bool eventFilter(QObject* watched, QEvent* event) override;
	void reject() override;

private:
	void BuildButtons(const display::AlertSpec& desc, class QHBoxLayout* row);

	display::AlertSpec fSpec;
	display::AlertDone fDone;
	QList<QPushButton*> fButtons;
	bool fAnswered = false;
};
