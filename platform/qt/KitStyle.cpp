// The kit's style.
#include "KitStyle.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// The menu bar's overflow arrow, from the same files Fusion reads it from.
QIcon ExtensionArrow(bool horizontal, bool rightToLeft)
{
	const QString stem = QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-")
	                     + (horizontal ? QStringLiteral("h-") : QStringLiteral("v-"))
	                     + (horizontal && rightToLeft ? QStringLiteral("rtl-") : QString());
	const int sizes[2][3] = {{5, 10, 20}, {8, 16, 32}};
	QIcon icon;
	for (int size : sizes[horizontal ? 1 : 0]) {
		QImageReader reader(stem + QString::number(size) + QStringLiteral(".png"), "png");
		reader.setAutoDetectImageFormat(false);
		const QImage image = reader.read();
		if (!image.isNull())
			icon.addPixmap(QPixmap::fromImage(image));
	}
	return icon;
}

} // namespace

KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon KitStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                             const QWidget* widget) const
{
	if (standardIcon == SP_ToolBarHorizontalExtensionButton
	    || standardIcon == SP_ToolBarVerticalExtensionButton) {
		const Qt::LayoutDirection direction = option != nullptr ? option->direction
		                                      : widget != nullptr
		                                          ? widget->layoutDirection()
		                                          : QGuiApplication::layoutDirection();
		const QIcon icon = ExtensionArrow(standardIcon == SP_ToolBarHorizontalExtensionButton,
		                                  direction == Qt::RightToLeft);
		if (!icon.isNull())
			return icon;
	}
	return QProxyStyle::standardIcon(standardIcon, option, widget);
}
