// The widget of a text view: Enter goes to the window's default button, Shift+Enter breaks
// the line.
#pragma once

#include <QPlainTextEdit>

class KitTextEdit : public QPlainTextEdit {
public:
	explicit KitTextEdit(QWidget* parent);

protected:
	void keyPressEvent(QKeyEvent* event) override;
};
