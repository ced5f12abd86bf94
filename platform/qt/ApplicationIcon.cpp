// The program's icon on every window: the sizes the game hands over, gathered in one QIcon.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "Display.h"

namespace display {

bool AddApplicationIcon(const std::vector<uint8>& png)
{
	bool read = false;
	Call([&] {
		QImage image;
		read = image.loadFromData(png.data(), int(png.size()), "PNG");
		if (!read)
			return;
		// A size given again (a second application in one process) is not stacked up.
		QIcon icon = QApplication::windowIcon();
		if (icon.availableSizes().contains(image.size()))
			return;
		icon.addPixmap(QPixmap::fromImage(image));
		QApplication::setWindowIcon(icon);
	});
	return read;
}

} // namespace display
