// The yardstick for the game's start-up and moves: plain Qt Widgets building the game's two
// windows as the kit draws them (Fusion style, DejaVu Sans at 10 px, the same grey, frames,
// labels, buttons and menu, the same window icon), on the main thread with no kit at all. A
// location button hides the travel window, draws new prices, takes a day off and shows the main
// window, in front and active as the kit shows a window; the main window's "Jet" goes back.
// Cancel before the first move and the menu's Quit end it.
//
// With --alerts FILE (alert_schedule's list) a move also shows the alerts the game brings on the
// same move, the plain way: once the main window has been painted, a dialog like the kit's alert
// (the same title, icon, text and buttons, laid out the same), modal, over the main window; the
// next one when it is answered.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "SkelvaneIcons.h"

namespace {

constexpr int kGrey = 216;
constexpr int kDrugs = 8;
constexpr int kSides = 4;
constexpr int kLocations = 6;
constexpr int kRow = 29;
// The kit's alert: text wrapped at 280 px, buttons at least 64 px wide.
constexpr int kAlertTextWidth = 280;
constexpr int kAlertButtonWidth = 64;
constexpr int kAlertButtonPadding = 24;
constexpr int kAlertIcon = 32;
// Should the main window's paint not come, its alert comes anyway after this.
constexpr int kAlertHoldMs = 100;

const char* const kDrugNames[kDrugs] = {"Acid",   "Cocaine", "Ludes",   "PCP",
                                        "Heroin", "Weed",    "Shrooms", "Speed"};
const char* const kSideNames[kSides] = {"Cash", "Debt", "Savings", "Coat"};
const char* const kLocationNames[kLocations] = {"Bronx",     "Ghetto",       "Central Park",
                                                "Manhattan", "Coney Island", "Brooklyn"};
constexpr int kPriceBase[kDrugs] = {1000, 15000, 10, 1000, 5000, 300, 600, 70};
constexpr int kPriceSpan[kDrugs] = {3500, 15000, 50, 2500, 9000, 600, 750, 180};

QFont PlainFont()
{
	QFont font(QStringLiteral("DejaVu Sans"));
	font.setPixelSize(10);
	font.setStyleHint(QFont::SansSerif);
	return font;
}

// The kit's top-level window: fixed size, grey, a title bar with close and minimise boxes.
QWidget* MakeWindow(const QString& title, QRect frame)
{
	auto* window = new QWidget;
	window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
	                       | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
	window->setWindowTitle(title);
	window->setAccessibleName(title);
	window->setGeometry(frame);
	window->setFixedSize(frame.size());
	QPalette palette = window->palette();
	palette.setColor(QPalette::Window, QColor(kGrey, kGrey, kGrey));
	window->setPalette(palette);
	window->setAutoFillBackground(true);
	return window;
}

QPushButton* AddButton(QWidget* parent, QRect frame, const QString& text)
{
	auto* button = new QPushButton(text, parent);
	button->setAutoDefault(false);
	button->setAccessibleName(text);
	button->setGeometry(frame);
	return button;
}

QLabel* AddLabel(QWidget* parent, QRect frame, const QString& text)
{
	auto* label = new QLabel(text, parent);
	label->setTextFormat(Qt::PlainText);
	const bool oneLine = frame.height() <= int(std::ceil(QFontMetricsF(PlainFont()).height())) + 1;
	label->setAlignment(Qt::AlignLeft | (oneLine ? Qt::AlignTop : Qt::AlignVCenter));
	label->setAccessibleName(text);
	label->setAttribute(Qt::WA_TransparentForMouseEvents);
	label->setGeometry(frame);
	return label;
}

struct PlainAlert {
	QString title;
	QString text;
	QStringList buttons;
};

// The move's alerts, by move from the first (0); tab-separated lines: move, title, text, buttons.
using AlertSchedule = std::map<int, std::vector<PlainAlert>>;

bool ReadAlertSchedule(const char* path, AlertSchedule* schedule)
{
	std::ifstream file(path);
	std::string line;
	while (std::getline(file, line)) {
		const QStringList fields = QString::fromStdString(line).split(QLatin1Char('\t'));
		bool number = false;
		const int move = fields.value(0).toInt(&number);
		if (!number || fields.size() < 4)
			return false;
		(*schedule)[move].push_back(PlainAlert{fields[1], fields[2], fields.mid(3)});
	}
	return file.eof();
}

// The alert as Qt's own dialog, built as the kit builds its alert: icon and wrapped text in a
// row over the buttons, the last one the default, the size fixed by the layout. Answered, it
// goes and calls done.
void ShowAlert(const PlainAlert& alert, QWidget* over, std::function<void()> done)
{
	auto* dialog = new QDialog(nullptr);
	dialog->setWindowTitle(alert.title);
	dialog->setWindowModality(Qt::ApplicationModal);
	dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
	auto* top = new QHBoxLayout;
	auto* icon = new QLabel(dialog);
	icon->setPixmap(dialog->style()
	                    ->standardIcon(QStyle::SP_MessageBoxInformation)
	                    .pixmap(kAlertIcon, kAlertIcon));
	icon->setAlignment(Qt::AlignTop);
	top->addWidget(icon);
	auto* text = new QLabel(alert.text, dialog);
	text->setWordWrap(true);
	text->setTextFormat(Qt::PlainText);
	text->setMinimumWidth(kAlertTextWidth);
	text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
	top->addWidget(text, 1);
	auto* row = new QHBoxLayout;
	row->addStretch(1);
	QPushButton* last = nullptr;
	for (const QString& label : alert.buttons) {
		last = new QPushButton(label, dialog);
		last->setAutoDefault(false);
		last->setFixedWidth(std::max(
		    kAlertButtonWidth, int(std::ceil(QFontMetricsF(PlainFont()).horizontalAdvance(label)))
		                           + kAlertButtonPadding));
		QObject::connect(last, &QPushButton::clicked, dialog, &QDialog::accept);
		row->addWidget(last);
	}
	if (last != nullptr) {
		last->setDefault(true);
		last->setFocus();
	}
	auto* column = new QVBoxLayout(dialog);
	column->addLayout(top);
	column->addLayout(row);
	column->setSizeConstraint(QLayout::SetFixedSize);
	QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)] {
		dialog->deleteLater();
		done();
	});
	dialog->winId();
	over->winId();
	dialog->windowHandle()->setTransientParent(over->windowHandle());
	dialog->show();
	dialog->raise();
	dialog->activateWindow();
}

// Calls back once a window's expose has been handled, when Qt has painted it and sent the
// picture.
class ExposeWatch : public QObject {
public:
	explicit ExposeWatch(std::function<void()> exposed) : fExposed(std::move(exposed)) {}

protected:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
			QTimer::singleShot(0, this, [this] { fExposed(); });
		return QObject::eventFilter(watched, event);
	}

private:
	std::function<void()> fExposed;
};

// A window shown again comes to the front and takes the keyboard, as the kit's do: a player on
// the keyboard types into the window the move brought up. On X, Qt's activation waits for the
// server, and so does its reading of where a raised window now is.
void ShowInFront(QWidget* window)
{
	window->show();
	window->raise();
	window->activateWindow();
}

class Game {
public:
	explicit Game(AlertSchedule alerts) : fAlerts(std::move(alerts))
	{
		BuildMainWindow();
		BuildTravelWindow();
	}

	void Start() { fTravel->show(); }

private:
	void BuildTravelWindow()
	{
		fTravel = MakeWindow(QStringLiteral("Jet"), QRect(149, 100, 95, 255));
		auto* bar = new QMenuBar(fTravel);
		bar->setNativeMenuBar(false);
		bar->setGeometry(0, 0, 95, 21);
		QMenu* menu = bar->addMenu(QStringLiteral("Menu"));
		menu->addAction(QStringLiteral("Restart game"));
		menu->addAction(QStringLiteral("View Highscores"));
		menu->addAction(QStringLiteral("About"));
		QObject::connect(menu->addAction(QStringLiteral("Quit")), &QAction::triggered,
		                 &QApplication::quit);
		AddLabel(fTravel, QRect(5, 5, 87, 40), QStringLiteral("Where to, dude?"));
		for (int k = 0; k < kLocations; k++) {
			QPushButton* button = AddButton(fTravel, QRect(5, 49 + kRow * k, 87, 25),
			                                QString::fromLatin1(kLocationNames[k]));
			QObject::connect(button, &QPushButton::clicked, [this, k] { Move(k); });
		}
		QPushButton* cancel = AddButton(fTravel, QRect(15, 227, 67, 25), QStringLiteral("Cancel"));
		QObject::connect(cancel, &QPushButton::clicked, [this] { Cancel(); });
	}

	void BuildMainWindow()
	{
		fMain = MakeWindow(QString(), QRect(200, 100, 257, 284));
		for (int i = 0; i < kDrugs; i++) {
			const int top = kRow * i + 5;
			fQuantities[i] = AddButton(fMain, QRect(5, top, 47, 20), QString());
			AddButton(fMain, QRect(56, top, 67, 20), QString::fromLatin1(kDrugNames[i]));
			fPrices[i] = AddButton(fMain, QRect(127, top, 67, 20), QString());
		}
		for (int j = 0; j < kSides; j++)
			AddLabel(fMain, QRect(198, 58 * j + 11, 41, 15), QString::fromLatin1(kSideNames[j]));
		for (int j = 0; j < kSides; j++)
			fStatus[j] = AddLabel(fMain, QRect(198, 58 * j + 34, 65, 15), QString());
		AddLabel(fMain, QRect(198, 246, 23, 15), QString());
		fTime = AddLabel(fMain, QRect(5, 237, 129, 15), QString());
		AddButton(fMain, QRect(5, 256, 47, 25), QStringLiteral("Sell"));
		QPushButton* jet = AddButton(fMain, QRect(56, 256, 67, 25), QStringLiteral("Jet"));
		AddButton(fMain, QRect(127, 256, 67, 25), QStringLiteral("Buy"));
		QObject::connect(jet, &QPushButton::clicked, [this] {
			fMain->hide();
			ShowInFront(fTravel);
		});
	}

	void Move(int location)
	{
		fTravel->hide();
		if (fMain->windowTitle() == QString::fromLatin1(kLocationNames[location])) {
			ShowInFront(fMain);
			return;
		}
		fDaysLeft--;
		fPendingAlerts = fAlerts[fMoves++];
		srand(unsigned(time(nullptr)));
		for (int i = 0; i < kDrugs; i++)
			fPrice[i] = kPriceBase[i] + rand() % kPriceSpan[i];
		for (int c = 0; c < 3; c++)
			fPrice[rand() % kDrugs] = 0;
		ShowInFront(fMain);
		ShowLabels();
		fMain->setWindowTitle(QString::fromLatin1(kLocationNames[location]));
		if (!fPendingAlerts.empty())
			HoldAlerts();
	}

	// Until the main window with the day's prices is on the screen.
	void HoldAlerts()
	{
		if (fExposeWatch == nullptr) {
			fExposeWatch = new ExposeWatch([this] { ShowNextAlert(); });
			fMain->windowHandle()->installEventFilter(fExposeWatch);
		}
		const int move = fMoves;
		QTimer::singleShot(kAlertHoldMs, fExposeWatch, [this, move] {
			if (move == fMoves)
				ShowNextAlert();
		});
	}

	void ShowNextAlert()
	{
		if (fPendingAlerts.empty() || fAlertOpen)
			return;
		const PlainAlert alert = fPendingAlerts.front();
		fPendingAlerts.erase(fPendingAlerts.begin());
		fAlertOpen = true;
		ShowAlert(alert, fMain, [this] {
			fAlertOpen = false;
			ShowNextAlert();
		});
	}

	void ShowLabels()
	{
		for (int i = 0; i < kDrugs; i++) {
			fQuantities[i]->setText(QStringLiteral("0"));
			fPrices[i]->setText(fPrice[i] == 0 ? QStringLiteral("None")
			                                   : QString::number(fPrice[i]));
		}
		fStatus[0]->setText(QStringLiteral("$2000"));
		fStatus[1]->setText(QStringLiteral("$5000"));
		fStatus[2]->setText(QStringLiteral("$0"));
		fStatus[3]->setText(QStringLiteral("0/100"));
		fTime->setText(QStringLiteral("Time remaining: %1 day%2.")
		                   .arg(fDaysLeft)
		                   .arg(fDaysLeft == 1 ? "" : "s"));
	}

	void Cancel()
	{
		if (fMain->windowTitle().isEmpty()) {
			QApplication::quit();
			return;
		}
		fTravel->hide();
		ShowInFront(fMain);
	}

	QWidget* fTravel = nullptr;
	QWidget* fMain = nullptr;
	QPushButton* fQuantities[kDrugs] = {};
	QPushButton* fPrices[kDrugs] = {};
	QLabel* fStatus[kSides] = {};
	QLabel* fTime = nullptr;
	int fPrice[kDrugs] = {};
	int fDaysLeft = 31;
	AlertSchedule fAlerts;
	std::vector<PlainAlert> fPendingAlerts;
	int fMoves = 0;
	bool fAlertOpen = false;
	ExposeWatch* fExposeWatch = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
	QApplication::setStyle(QStringLiteral("Fusion"));
	QApplication application(argc, argv);
	AlertSchedule alerts;
	if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--alerts")
	    && !ReadAlertSchedule(argv[2], &alerts)) {
		std::fprintf(stderr, "%s: cannot read the alerts in %s\n", argv[0], argv[2]);
		return 2;
	}
	QApplication::setFont(PlainFont());
	QPalette palette = QApplication::palette();
	palette.setColor(QPalette::Window, QColor(kGrey, kGrey, kGrey));
	QApplication::setPalette(palette);
	QApplication::setQuitOnLastWindowClosed(false);
	// The game draws its bevels afresh (its display keeps no pixmap cache), so the twin does
	// the same drawing.
	QPixmapCache::setCacheLimit(0);
	// The same pictures as the game's, read as the game reads them (as PNG, without asking
	// every image plugin), and given to every window the plain way, before the first.
	QIcon icon;
	for (int i = 0; i < kSkelvaneIconCount; i++) {
		QByteArray bytes =
		    QByteArray::fromRawData(reinterpret_cast<const char*>(kSkelvaneIcons[i].png),
		                            qsizetype(kSkelvaneIcons[i].size));
		QBuffer buffer(&bytes);
		buffer.open(QIODevice::ReadOnly);
		QImageReader reader(&buffer, "png");
		reader.setAutoDetectImageFormat(false);
		const QImage image = reader.read();
		if (!image.isNull())
			icon.addPixmap(QPixmap::fromImage(image));
	}
	QApplication::setWindowIcon(icon);
	Game game(std::move(alerts));
	game.Start();
	return application.exec();
}
