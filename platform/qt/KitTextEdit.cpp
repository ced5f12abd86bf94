// The widget of a text view.
#include "KitTextEdit.h"

#include <QKeyEvent>

KitTextEdit::KitTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
	setTabChangesFocus(true);
	setLineWrapMode(QPlainTextEdit::NoWrap);
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	// The game gives a field one line of the plain font: a thin border and no inner margin
	// keep a typed line whole.
	setFrameStyle(QFrame::Box | QFrame::Plain);
	setLineWidth(1);
	document()->setDocumentMargin(1);
}

void KitTextEdit::keyPressEvent(QKeyEvent* event)
{
	const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
	if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
		event->ignore();
		return;
	}
	if (enter) {
		insertPlainText(QStringLiteral("\n"));
		return;
	}
	if (event->key() == Qt::Key_Escape) {
		event->ignore();
		return;
	}
	QPlainTextEdit::keyPressEvent(event);
}
