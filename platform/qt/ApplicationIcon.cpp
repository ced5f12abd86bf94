// The program's icon: the PNGs the game hands over, decoded once the first window has painted.
#include "ApplicationIcon.h"

#include <memory>
#include <mutex>

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include "DisplayState.h"

namespace display {

namespace {

struct Png {
	std::vector<uint8> bytes;
	int width = 0;
	int height = 0;
};

// The pictures outlive a display (a second application in one process shows them again).
std::mutex sPngsMutex;
std::vector<Png> sPngs;

// Decoded for the display that runs; none before the first paint.
std::unique_ptr<QIcon> sIcon;

uint32 BigEndian(const uint8* bytes)
{
	return uint32(bytes[0]) << 24 | uint32(bytes[1]) << 16 | uint32(bytes[2]) << 8 | bytes[3];
}

// The signature and the header chunk, which comes first and holds the size.
bool ReadPngSize(const std::vector<uint8>& png, int* width, int* height)
{
	static const uint8 kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	if (png.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()))
		return false;
	if (BigEndian(&png[8]) != 13 || std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
		return false;
	const uint32 w = BigEndian(&png[16]);
	const uint32 h = BigEndian(&png[20]);
	if (w == 0 || h == 0 || w > 4096 || h > 4096)
		return false;
	*width = int(w);
	*height = int(h);
	return true;
}

// Read as PNG and nothing else: a reader left to guess the format first loads every image
// plugin installed to ask each one.
QImage Decode(const Png& png)
{
	QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.bytes.data()),
	                                           qsizetype(png.bytes.size()));
	QBuffer buffer(&bytes);
	buffer.open(QIODevice::ReadOnly);
	QImageReader reader(&buffer, "png");
	reader.setAutoDetectImageFormat(false);
	return reader.read();
}

bool KeptOverAnother(QWidget* window)
{
	if (window->windowType() != Qt::Window)
		return true;
	const QWindow* native = window->windowHandle();
	return native != nullptr && native->transientParent() != nullptr;
}

} // namespace

bool AddApplicationIcon(const std::vector<uint8>& png)
{
	Png picture;
	if (!ReadPngSize(png, &picture.width, &picture.height))
		return false;
	std::lock_guard lock(sPngsMutex);
	// A size given again (a second application in one process) is not stacked up.
	for (const Png& known : sPngs)
		if (known.width == picture.width && known.height == picture.height)
			return true;
	picture.bytes = png;
	sPngs.push_back(std::move(picture));
	return true;
}

void ShowApplicationIcon()
{
	if (sIcon != nullptr)
		return;
	sIcon = std::make_unique<QIcon>();
	{
		std::lock_guard lock(sPngsMutex);
		for (const Png& png : sPngs) {
			const QImage image = Decode(png);
			if (!image.isNull())
				sIcon->addPixmap(QPixmap::fromImage(image));
		}
	}
	for (auto& [handle, record] : Shared().windows)
		if (!record.widget.isNull() && record.widget->isVisible())
			ApplyApplicationIcon(record.widget.data());
}

void ApplyApplicationIcon(QWidget* window)
{
	if (sIcon == nullptr || sIcon->isNull())
		return;
	// Set on the widget, an empty icon is the window's own: it does not fall back to the
	// program's, nor to a parent's.
	const QIcon icon = KeptOverAnother(window) ? QIcon() : *sIcon;
	if (window->windowIcon().cacheKey() != icon.cacheKey())
		window->setWindowIcon(icon);
}

void ForgetApplicationIcon()
{
	sIcon.reset();
}

} // namespace display
