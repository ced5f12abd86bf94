// Counts window shows by watching the display's events, on the display's thread.
#include "ShowCounter.h"

#include <atomic>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "OnDisplay.h"

namespace robot {

class ShowCounter::Filter : public QObject {
public:
	int Count() const { return fCount.load(); }

protected:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::Show && watched->isWidgetType()
		    && static_cast<QWidget*>(watched)->isWindow())
			fCount++;
		return false;
	}

private:
	std::atomic<int> fCount{0};
};

// The filter lives on the display's thread, where Qt delivers the events it watches.
ShowCounter::ShowCounter()
{
	OnDisplay([this] {
		fFilter = std::make_unique<Filter>();
		QApplication::instance()->installEventFilter(fFilter.get());
	});
}

ShowCounter::~ShowCounter()
{
	OnDisplay([this] { fFilter.reset(); });
}

int ShowCounter::Count() const
{
	return fFilter != nullptr ? fFilter->Count() : 0;
}

} // namespace robot
