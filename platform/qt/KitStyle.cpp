// The kit's style.
#include "KitStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// A picture read only once something draws it: the menu bar's overflow arrow is made with the
// bar, before the first window paints, and almost never shown.
class PngFilesIcon : public QIconEngine {
public:
	explicit PngFilesIcon(QStringList files) : fFiles(std::move(files)) {}

	// Each drawing or size query below goes through Read, so even asking for the sizes decodes the
	// files.
	void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
	{
		Read().paint(painter, rect, Qt::AlignCenter, mode, state);
	}
	QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
	{
		return Read().pixmap(size, mode, state);
	}
	QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
	{
		return Read().actualSize(size, mode, state);
	}
	QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
	{
		return Read().availableSizes(mode, state);
	}
	// The copy takes only the file names, so it decodes them again when it is first used.
	QIconEngine* clone() const override { return new PngFilesIcon(fFiles); }
	QString key() const override { return QStringLiteral("PngFilesIcon"); }

private:
	// Decodes the files on the first call and hands out the same icon afterwards. A file that
	// cannot be read is skipped; if none can, the icon stays empty.
	const QIcon& Read()
	{
		if (!fRead) {
			// Set before the loop, so that files that failed are not tried again at each paint.
			fRead = true;
			for (const QString& file : fFiles) {
				QImageReader reader(file, "png");
				reader.setAutoDetectImageFormat(false);
				const QImage image = reader.read();
				if (!image.isNull())
					fIcon.addPixmap(QPixmap::fromImage(image));
			}
		}
		return fIcon;
	}

	QStringList fFiles;
	bool fRead = false;
	QIcon fIcon;
};

// The menu bar's overflow arrow, from the same files Fusion reads it from.
QIcon ExtensionArrow(bool horizontal, bool rightToLeft)
{
	// The direction counts only for the horizontal arrow: right to left gives names such as
	// toolbar-ext-h-rtl-8.png, while a vertical one is toolbar-ext-v-5.png either way.
	const QString stem = QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-")
	                     + (horizontal ? QStringLiteral("h-") : QStringLiteral("v-"))
	                     + (horizontal && rightToLeft ? QStringLiteral("rtl-") : QString());
	const int sizes[2][3] = {{5, 10, 20}, {8, 16, 32}};
	QStringList files;
	for (int size : sizes[horizontal ? 1 : 0]) {
		const QString file = stem + QString::number(size) + QStringLiteral(".png");
		// Looks only whether the file is there; decoding waits for Read.
		if (QFile::exists(file))
			files.append(file);
	}
	// An icon with an engine does not count as null, even before its files are read, so having no
	// files must be settled here for the caller to see it. The icon owns the engine.
	return files.isEmpty() ? QIcon() : QIcon(new PngFilesIcon(files));
}

} // namespace

KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon KitStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                             const QWidget* widget) const
{
	if (standardIcon == SP_ToolBarHorizontalExtensionButton
	    || standardIcon == SP_ToolBarVerticalExtensionButton) {
		// The option's direction goes first, then the widget's, then the application's, as either
		// pointer may be null.
		const Qt::LayoutDirection direction = option != nullptr ? option->direction
		                                      : widget != nullptr
		                                          ? widget->layoutDirection()
		                                          : QGuiApplication::layoutDirection();
		const QIcon icon = ExtensionArrow(standardIcon == SP_ToolBarHorizontalExtensionButton,
		                                  direction == Qt::RightToLeft);
		// Without any of the files, the base style's own icon is used.
		if (!icon.isNull())
			return icon;
	}
	return QProxyStyle::standardIcon(standardIcon, option, widget);
}
