// Modal alerts.
#include "Alert.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "Activity.h"
#include "Display.h"
#include "LooperPort.h"

namespace kit {
bool IsDispatching();
int32 CurrentLooperId();
} // namespace kit

namespace {

struct Answer {
	std::mutex mutex;
	std::condition_variable condition;
	bool done = false;
	int32 index = -1;
	bool counted = false; // the asking thread's work resumes the moment a button is pressed
};

} // namespace

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : fTitle(title ? title : ""), fText(text ? text : ""), fWidth(width), fType(type)
{
	for (const char* label : {button0, button1, button2})
		if (label != nullptr)
			fLabels.emplace_back(label);
}

BAlert::~BAlert() = default;

status_t BAlert::SetShortcut(int32 index, char key)
{
	if (index < 0 || index >= CountButtons() || key != B_ESCAPE)
		return B_BAD_VALUE;
	fEscapeIndex = index;
	return B_OK;
}

int32 BAlert::Go()
{
	// Nothing could ever answer an alert without buttons.
	if (fLabels.empty()) {
		delete this;
		return -1;
	}
	auto answer = std::make_shared<Answer>();
	// A thread waiting for the player is not busy; it is again from the press on, so that
	// nobody watching sees a quiet moment between the press and the asker going on.
	answer->counted = !display::IsDisplayThread() && kit::IsDispatching();
	const int32 asker = kit::CurrentLooperId();
	const auto port = kit::LooperRegistry::Find(asker);
	display::AlertSpec desc{fTitle,
	                        fText,
	                        fLabels,
	                        int32(fWidth),
	                        int32(fType),
	                        asker,
	                        port != nullptr ? port->displayHandle.load() : 0};
	desc.escapeIndex = fEscapeIndex;
	display::ShowAlert(desc, [answer](int32 index) {
		std::lock_guard lock(answer->mutex);
		if (answer->done)
			return;
		if (answer->counted)
			kit::Activity::Begin();
		answer->done = true;
		answer->index = index;
		display::Notify(answer->condition);
	});
	// Quiet only once the alert is up: a watcher that sees this thread idle must find it.
	if (answer->counted)
		kit::Activity::End();
	std::unique_lock lock(answer->mutex);
	display::WaitUntil(lock, answer->condition, [&] { return answer->done; });
	const int32 index = answer->index;
	delete this;
	return index;
}
