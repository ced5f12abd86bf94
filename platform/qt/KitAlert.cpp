// The kit's alert.
#include "KitAlert.h"

#include <algorithm>
#include <deque>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "AlertIcon.h"
#include "KitLook.h"

namespace {

std::vector<KitAlert*> sOpen;

// Should the window's paint not come, its alert is built anyway after this.
constexpr int kHoldMs = 100;

struct Held {
	display::AlertSpec request;
	display::AlertDone done;
	KitAlert::Builder build;
};

std::deque<Held> sHeld;

constexpr int kIconSize = 32;
constexpr int kTextWidth = 280;
constexpr int kFixedButtonWidth = 100;

// In the kit's measure, as the widths below.
int UsualWidth(const QString& label)
{
	int width = 0;
	int height = 0;
	display::ButtonSize(label.toStdString(), &width, &height);
	return width;
}

// What the icon stands for, for a screen reader.
QString IconName(int32 type)
{
	switch (type) {
	case B_STOP_ALERT:
		return QStringLiteral("stop");
	case B_WARNING_ALERT:
		return QStringLiteral("warning");
	case B_IDEA_ALERT:
		return QStringLiteral("idea");
	default:
		return QStringLiteral("information");
	}
}

} // namespace

KitAlert::KitAlert(const display::AlertSpec& desc, display::AlertDone done)
    : QDialog(nullptr), fSpec(desc), fDone(std::move(done))
{
	setWindowTitle(QString::fromStdString(desc.title));
	setAccessibleName(QString::fromStdString(desc.title));
	setWindowModality(Qt::ApplicationModal);
	// The focused button shows its ring before the first Tab.
	setAttribute(Qt::WA_KeyboardFocusChange);
	setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
	display::ApplyLook(this);

	auto* top = new QHBoxLayout;
	if (desc.type != B_EMPTY_ALERT) {
		auto* icon = new QLabel(this);
		icon->setPixmap(display::AlertIcon(desc.type, display::Scaled(kIconSize)));
		icon->setAlignment(Qt::AlignTop);
		icon->setAccessibleName(IconName(desc.type));
		top->addWidget(icon);
	}
	auto* text = new QLabel(QString::fromStdString(desc.text), this);
	text->setWordWrap(true);
	text->setTextFormat(Qt::PlainText);
	text->setMinimumWidth(display::Scaled(kTextWidth));
	text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
	text->setAccessibleName(QString::fromStdString(desc.text));
	text->setObjectName(QStringLiteral("AlertText"));
	top->addWidget(text, 1);

	auto* row = new QHBoxLayout;
	row->addStretch(1);
	BuildButtons(desc, row);

	auto* column = new QVBoxLayout(this);
	column->addLayout(top);
	column->addLayout(row);
	column->setSizeConstraint(QLayout::SetFixedSize);
	sOpen.push_back(this);
}

KitAlert::~KitAlert()
{
	sOpen.erase(std::remove(sOpen.begin(), sOpen.end(), this), sOpen.end());
}

void KitAlert::BuildButtons(const display::AlertSpec& desc, QHBoxLayout* row)
{
	int widest = 0;
	for (const auto& label : desc.labels)
		widest = std::max(widest, UsualWidth(QString::fromStdString(label)));
	for (size_t i = 0; i < desc.labels.size(); i++) {
		const QString label = QString::fromStdString(desc.labels[i]);
		auto* button = new QPushButton(label, this);
		button->setAccessibleName(label);
		button->setAutoDefault(false);
		button->installEventFilter(this);
		int width = UsualWidth(label);
		if (desc.widthMode == B_WIDTH_FROM_WIDEST)
			width = widest;
		else if (desc.widthMode == B_WIDTH_FIXED)
			width = std::max(kFixedButtonWidth, widest);
		button->setFixedWidth(display::Scaled(width));
		const int32 index = int32(i);
		connect(button, &QPushButton::clicked, this, [this, index] { Answer(index); });
		row->addWidget(button);
		fButtons.append(button);
	}
	if (!fButtons.isEmpty()) {
		fButtons.last()->setDefault(true);
		fButtons.last()->setFocus();
	}
}

void KitAlert::Answer(int32 index)
{
	if (fAnswered)
		return;
	fAnswered = true;
	sOpen.erase(std::remove(sOpen.begin(), sOpen.end(), this), sOpen.end());
	hide();
	deleteLater();
	if (fDone)
		fDone(index);
}

std::vector<QPushButton*> KitAlert::Buttons() const
{
	return std::vector<QPushButton*>(fButtons.begin(), fButtons.end());
}

bool KitAlert::AnyOpen()
{
	return !sOpen.empty() || !sHeld.empty();
}

KitAlert* KitAlert::Newest()
{
	return sOpen.empty() ? nullptr : sOpen.back();
}

int32 KitAlert::CountOpen()
{
	return int32(sOpen.size() + sHeld.size());
}

void KitAlert::AnswerAll(int32 index)
{
	const auto open = sOpen;
	for (KitAlert* alert : open)
		alert->Answer(index);
	std::deque<Held> held;
	held.swap(sHeld);
	for (Held& alert : held)
		if (alert.done)
			alert.done(index);
}

void KitAlert::AnswerAllOf(int32 owner, int32 index)
{
	const auto open = sOpen;
	for (KitAlert* alert : open)
		if (alert->fSpec.owner == owner)
			alert->Answer(index);
	std::deque<Held> answered;
	for (auto it = sHeld.begin(); it != sHeld.end();) {
		if (it->request.owner == owner) {
			answered.push_back(std::move(*it));
			it = sHeld.erase(it);
		} else {
			++it;
		}
	}
	for (Held& alert : answered)
		if (alert.done)
			alert.done(index);
}

void KitAlert::Hold(const display::AlertSpec& desc, display::AlertDone done, Builder build)
{
	sHeld.push_back(Held{desc, std::move(done), build});
	QTimer::singleShot(kHoldMs, qApp, [] { BuildHeld(); });
}

void KitAlert::Rehearse()
{
	display::AlertSpec request;
	request.title = "Rehearsal";
	request.text = "A line long enough to be wrapped, as the game's news and offers are.";
	request.labels = {"No", "Yes"};
	request.type = B_INFO_ALERT;
	KitAlert alert(request, nullptr);
	alert.ensurePolished();
	alert.adjustSize();
}

bool KitAlert::AnyHeld()
{
	return !sHeld.empty();
}

void KitAlert::BuildHeld()
{
	while (!sHeld.empty()) {
		Held next = std::move(sHeld.front());
		sHeld.pop_front();
		next.build(next.request, std::move(next.done));
	}
}

// Enter presses the focused button, the last one until the player moves. Escape presses the
// button named for it, or the only one; a question that names none (run or fight) is answered
// by a choice of the player's alone. Only the main Enter key counts: a screen reader takes the
// keypad's for its own commands, and one that slipped through must not answer for the player.
void KitAlert::keyPressEvent(QKeyEvent* event)
{
	if (event->key() == Qt::Key_Enter)
		return;
	if (event->key() == Qt::Key_Return && !fButtons.isEmpty()) {
		auto* focused = qobject_cast<QPushButton*>(focusWidget());
		(fButtons.contains(focused) ? focused : fButtons.last())->click();
		return;
	}
	if (event->key() == Qt::Key_Escape) {
		const int32 index = fButtons.size() == 1 ? 0 : fSpec.escapeIndex;
		if (index >= 0 && index < fButtons.size())
			fButtons[index]->click();
		return;
	}
	QDialog::keyPressEvent(event);
}

// The default button would take the keypad's Enter itself.
bool KitAlert::eventFilter(QObject* watched, QEvent* event)
{
	if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)
		return true;
	return QDialog::eventFilter(watched, event);
}

void KitAlert::closeEvent(QCloseEvent* event)
{
	// An alert is answered by its buttons only.
	if (!fAnswered)
		event->ignore();
}

void KitAlert::reject() {}
