// The kit's palette and size, read from the desktop.
#include "KitLook.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "DisplayState.h"

namespace display {

namespace {

// The one face of the kit, so that measurements are the same on every machine. The game's
// fixed frames were laid out for a small plain font: at 10 pixels DejaVu Sans fits them.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kLayoutPixels = 10;
// The desktop font the 10 pixels sit well beside; a larger one grows the kit with it.
constexpr double kLayoutPoints = 10;
// What the accessibility guidelines ask of text against its background.
constexpr double kLeastContrast = 4.5;

struct Look {
	bool followsDesktop = false;
	QPalette palette;
	int fontPixels = kLayoutPixels;
};

Look& CurrentLook()
{
	static Look look;
	return look;
}

bool IsDark(const QPalette& palette)
{
	return palette.color(QPalette::Window).lightnessF()
	       < palette.color(QPalette::WindowText).lightnessF();
}

// The desktop's font in points; one given in pixels counts at the usual 96 per inch.
double PointsOf(const QFont& font)
{
	if (font.pointSizeF() > 0)
		return font.pointSizeF();
	return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : kLayoutPoints;
}

// The kit's own colours: the style's light palette behind the kit's grey.
QPalette OwnPalette()
{
	QPalette palette = QApplication::style()->standardPalette();
	palette.setColor(QPalette::Window, QColor(kGrey, kGrey, kGrey));
	return palette;
}

// A desktop palette whose text would be hard to read on its own background gets black or
// white text instead, whichever reads better; the background stays the desktop's.
void EnsureContrast(QPalette* palette)
{
	static const std::pair<QPalette::ColorRole, QPalette::ColorRole> kPairs[] = {
	    {QPalette::Window, QPalette::WindowText},
	    {QPalette::Button, QPalette::ButtonText},
	    {QPalette::Base, QPalette::Text},
	    {QPalette::Highlight, QPalette::HighlightedText},
	    {QPalette::ToolTipBase, QPalette::ToolTipText},
	};
	for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
		for (const auto& [background, text] : kPairs) {
			const QColor back = palette->color(group, background);
			if (ContrastRatio(back, palette->color(group, text)) >= kLeastContrast)
				continue;
			const QColor black(0, 0, 0);
			const QColor white(255, 255, 255);
			palette->setColor(group, text,
			                  ContrastRatio(back, black) > ContrastRatio(back, white) ? black
			                                                                          : white);
		}
	}
}

// One channel of sRGB, made linear.
double Linear(double channel)
{
	return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(QColor color)
{
	return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF())
	       + 0.0722 * Linear(color.blueF());
}

} // namespace

void ReadDesktopLook()
{
	Look& look = CurrentLook();
	const QPalette desktop = QApplication::palette();
	look.followsDesktop = IsDark(desktop);
	look.palette = look.followsDesktop ? desktop : OwnPalette();
	if (look.followsDesktop)
		EnsureContrast(&look.palette);
	const double points = PointsOf(QApplication::font());
	look.fontPixels =
	    std::max(kLayoutPixels, int(std::lround(kLayoutPixels * points / kLayoutPoints)));
}

bool FollowsDesktopPalette()
{
	return CurrentLook().followsDesktop;
}

const QPalette& KitPalette()
{
	return CurrentLook().palette;
}

double Scale()
{
	return double(CurrentLook().fontPixels) / kLayoutPixels;
}

int Scaled(int value)
{
	return int(std::lround(value * Scale()));
}

QRect ScaledRect(Geometry g)
{
	const int left = Scaled(g.x);
	const int top = Scaled(g.y);
	const int right = Scaled(g.x + std::max(g.width, 1));
	const int bottom = Scaled(g.y + std::max(g.height, 1));
	return QRect(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
}

QFont PlainFont()
{
	QFont font(QString::fromLatin1(kFontFamily));
	font.setPixelSize(CurrentLook().fontPixels);
	font.setStyleHint(QFont::SansSerif);
	return font;
}

QFont LayoutFont()
{
	QFont font = PlainFont();
	font.setPixelSize(kLayoutPixels);
	return font;
}

QColor ViewColor(QColor asked)
{
	if (CurrentLook().followsDesktop && asked == QColor(kGrey, kGrey, kGrey))
		return KitPalette().color(QPalette::Window);
	return asked;
}

void ApplyLook(QWidget* widget)
{
	widget->setPalette(KitPalette());
	widget->setFont(PlainFont());
}

double ContrastRatio(QColor a, QColor b)
{
	const double first = Luminance(a);
	const double second = Luminance(b);
	return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

} // namespace display
