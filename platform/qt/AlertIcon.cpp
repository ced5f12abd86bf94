// The kit draws its alerts' pictures itself. Qt's own would come from the desktop's icon theme,
// whose first look-up reads the whole theme's index (several milliseconds, at the first alert
// of every game) and where no desktop theme is set finds nothing and falls back to 32-pixel
// bitmaps that blur once the desktop's font scales the alert up. Drawn, they are sharp at any
// size; and the idea alert gets a picture of its own.
#include "AlertIcon.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace display {

namespace {

// Every picture is drawn on a 32 by 32 grid.
constexpr qreal kGrid = 32;

void Outlined(QPainter& painter, const QPainterPath& shape, QColor fill, QColor edge)
{
	painter.setPen(QPen(edge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
	painter.setBrush(fill);
	painter.drawPath(shape);
}

void Information(QPainter& painter)
{
	QPainterPath disc;
	disc.addEllipse(QPointF(16, 16), 14, 14);
	Outlined(painter, disc, QColor(0x2f, 0x6f, 0xb8), QColor(0x1b, 0x45, 0x7a));
	painter.setPen(Qt::NoPen);
	painter.setBrush(Qt::white);
	painter.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
	painter.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
}

void Idea(QPainter& painter)
{
	QPainterPath glass;
	glass.addEllipse(QPointF(16, 12), 9.5, 9.5);
	QPainterPath neck;
	neck.addRect(QRectF(12, 17, 8, 6));
	Outlined(painter, glass.united(neck), QColor(0xf6, 0xd3, 0x45), QColor(0x9a, 0x7a, 0x08));
	painter.setPen(Qt::NoPen);
	painter.setBrush(QColor(0x80, 0x80, 0x80));
	painter.drawRoundedRect(QRectF(12, 23.5, 8, 2.5), 1, 1);
	painter.drawRoundedRect(QRectF(12.5, 26.5, 7, 2.5), 1, 1);
	painter.setBrush(QColor(255, 255, 255, 200));
	painter.drawEllipse(QPointF(12.5, 9), 2.2, 2.2);
}

void Warning(QPainter& painter)
{
	QPainterPath triangle;
	triangle.moveTo(16, 2.5);
	triangle.lineTo(30, 28.5);
	triangle.lineTo(2, 28.5);
	triangle.closeSubpath();
	Outlined(painter, triangle, QColor(0xf2, 0xc1, 0x2e), QColor(0x8c, 0x6a, 0x00));
	painter.setPen(Qt::NoPen);
	painter.setBrush(QColor(0x20, 0x20, 0x20));
	painter.drawRoundedRect(QRectF(14.5, 10, 3, 10.5), 1, 1);
	painter.drawEllipse(QPointF(16, 24.2), 1.8, 1.8);
}

void Stop(QPainter& painter)
{
	QPolygonF octagon;
	for (int corner = 0; corner < 8; corner++) {
		const qreal angle = (22.5 + 45 * corner) * M_PI / 180;
		octagon << QPointF(16 + 14.5 * std::cos(angle), 16 + 14.5 * std::sin(angle));
	}
	QPainterPath shape;
	shape.addPolygon(octagon);
	shape.closeSubpath();
	Outlined(painter, shape, QColor(0xcc, 0x2a, 0x2a), QColor(0x74, 0x12, 0x12));
	painter.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
	painter.drawLine(QPointF(11, 11), QPointF(21, 21));
	painter.drawLine(QPointF(21, 11), QPointF(11, 21));
}

} // namespace

QPixmap AlertIcon(int32 type, int size)
{
	void (*draw)(QPainter&) = nullptr;
	switch (type) {
	case B_INFO_ALERT:
		draw = Information;
		break;
	case B_IDEA_ALERT:
		draw = Idea;
		break;
	case B_WARNING_ALERT:
		draw = Warning;
		break;
	case B_STOP_ALERT:
		draw = Stop;
		break;
	default:
		return QPixmap();
	}
	const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
	QPixmap picture(int(std::lround(size * ratio)), int(std::lround(size * ratio)));
	picture.setDevicePixelRatio(ratio);
	picture.fill(Qt::transparent);
	QPainter painter(&picture);
	painter.setRenderHint(QPainter::Antialiasing);
	painter.scale(size / kGrid, size / kGrid);
	draw(painter);
	return picture;
}

} // namespace display
