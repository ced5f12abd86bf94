// The application looper.
#include "Application.h"

#include "LooperPort.h"
#include "Window.h"
#include "qt/Display.h"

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
	port->MarkStarted(std::this_thread::get_id());
	const thread_id thread = Thread();
	BLooper::Loop();
	port->MarkFinished();
	return thread;
}

void BApplication::Quit()
{
	BLooper::Quit();
}

bool BApplication::QuitRequested()
{
	return true;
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
	return kit::LooperRegistry::Count() - 1;
}

void BApplication::LoopStarted()
{
	ReadyToRun();
}

// The application takes every other looper with it, so Run() returns to an empty process.
void BApplication::LoopEnded()
{
	display::CloseAllAlerts(true);
	for (int32 id : kit::LooperRegistry::Ids()) {
		if (id == Id())
			continue;
		auto port = kit::LooperRegistry::Find(id);
		if (port == nullptr || !port->lock.Lock())
			continue;
		BLooper* looper = kit::LooperRegistry::LooperFor(id);
		if (looper != nullptr)
			looper->Quit();
		else
			port->lock.Unlock();
	}
}
