// The program's body, apart from main so that tests can run it.
#include "SkelvaneMain.h"

#include <csignal>
#include <cstdio>
#include <exception>

#include "SkelvaneApplication.h"

namespace {
constexpr const char* kApplicationFailed = "FATAL ERROR in SkelvaneApplication";
}

int SkelvaneMain()
{
	// A write to a pipe whose reader has gone is a failed write, not the end of the game.
	std::signal(SIGPIPE, SIG_IGN);
	try {
		auto* app = new SkelvaneApplication();
		app->Run();
		delete app;
	} catch (const std::exception& e) {
		std::puts(kApplicationFailed);
		std::puts(e.what());
		std::fflush(stdout);
	}
	return 0;
}
