// The widget of a text view.
#include "KitTextEdit.h"

#include <QKeyEvent>

KitTextEdit::KitTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
	setTabChangesFocus(true);
	setLineWrapMode(QPlainTextEdit::NoWrap);
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
