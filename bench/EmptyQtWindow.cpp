// The start-up yardstick: the least a Qt Widgets program does to show one empty window. With
// --with-text the window shows one label, so that the first text's font set-up is paid too.
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
	const bool withText = argc > 1 && std::strcmp(argv[1], "--with-text") == 0;
	QApplication application(argc, argv);
	QWidget window;
	window.setWindowTitle(QStringLiteral("Empty Qt window"));
	window.resize(95, 255);
	if (withText)
		(new QLabel(QStringLiteral("Some text"), &window))->setGeometry(5, 5, 87, 40);
	window.show();
	return application.exec();
}
