// The application looper: one per process, reachable as be_app.
#pragma once

#include <string>

#include "Looper.h"

class BApplication;
extern BApplication* be_app;

// Run() returns once the application has quit and every window is gone. On the display's
// thread it runs the loop on a thread of its own and keeps the display going meanwhile.
class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	~BApplication() override;

	thread_id Run() override;
	void DispatchMessage(BMessage* message, BHandler* handler) override;

	virtual void ReadyToRun();
	virtual void AboutRequested();

	const char* Signature() const { return fSignature.c_str(); }
	// Adds one size of the picture the desktop shows for the program's windows: PNG data,
	// copied; a size already given is kept. B_BAD_VALUE when the data is no picture the
	// display can read.
	status_t AddIcon(const void* png, size_t size);
	int32 CountWindows() const;

protected:
	void LoopStarted() override;
	void LoopEnded() override;

private:
	std::string fSignature;
};
