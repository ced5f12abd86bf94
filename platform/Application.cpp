// The application looper.
#include "Application.h"

#include <vector>

#include "Activity.h"
#include "Display.h"
#include "LooperPort.h"
#include "Window.h"

BApplication* be_app = nullptr;

namespace {
// The display this application started, to be shut down with it.
bool sOwnsDisplay = false;
} // namespace

BApplication::BApplication(const char* signature)
    : BLooper("application"), fSignature(signature ? signature : "")
{
	SetDeleteOnQuit(false);
	be_app = this;
	if (!display::IsReady())
		sOwnsDisplay = display::Initialize();
	display::AcceptAlerts();
}

BApplication::~BApplication()
{
	if (be_app == this)
		be_app = nullptr;
	if (sOwnsDisplay && display::IsDisplayThread()) {
		display::Shutdown();
		sOwnsDisplay = false;
	}
}

status_t BApplication::AddIcon(const void* png, size_t size)
{
	const auto* bytes = static_cast<const uint8*>(png);
	return display::AddApplicationIcon(std::vector<uint8>(bytes, bytes + size)) ? B_OK
	                                                                            : B_BAD_VALUE;
}

// On the display's thread the loop gets a thread of its own; elsewhere it runs right here.
thread_id BApplication::Run()
{
	auto port = Port();
	if (port->IsStarted())
		return B_ERROR;
	if (display::IsDisplayThread()) {
		const thread_id thread = BLooper::Run();
		port->WaitFinished();
		return thread;
	}
	kit::Activity::Begin();
	port->MarkStarted(std::this_thread::get_id());
	const thread_id thread = Thread();
	BLooper::Loop();
	port->MarkFinished();
	return thread;
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_ABOUT_REQUESTED && handler == this) {
		AboutRequested();
		return;
	}
	BLooper::DispatchMessage(message, handler);
}

void BApplication::ReadyToRun() {}

void BApplication::AboutRequested() {}

int32 BApplication::CountWindows() const
{
	int32 windows = 0;
	for (int32 id : kit::LooperRegistry::Ids()) {
		auto port = kit::LooperRegistry::Find(id);
		windows += port != nullptr && port->isWindow ? 1 : 0;
	}
	return windows;
}

void BApplication::LoopStarted()
{
	ReadyToRun();
}

// The application takes every other looper with it, so Run() returns to an empty process.
// Its own queue and lock close first: a window that sends to the application or locks it is
// answered at once instead of waiting for ever on a loop that is over.
void BApplication::LoopEnded()
{
	auto port = Port();
	port->Close();
	kit::LooperRegistry::Remove(port->id);
	port->lock.Close();
	display::CloseAllAlerts(true);
	// A window opened while the others close goes in the next round.
	constexpr int kRounds = 100;
	for (int round = 0; round < kRounds; round++) {
		const std::vector<int32> ids = kit::LooperRegistry::Ids();
		if (ids.empty())
			break;
		for (int32 id : ids)
			BLooper::QuitLooper(id);
	}
}
