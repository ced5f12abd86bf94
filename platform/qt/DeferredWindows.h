// What the display's first paint need not wait for is done just after it: the windows made
// hidden beside the first one shown (the game's main window) are built, and the first window
// shown is activated (on X that waits for the server). What is asked of a waiting window
// meanwhile queues behind its build, in order; whatever needs its widgets (showing it, reading
// from it, closing it, the robot's queries) builds it at once. On the display's thread only.
#pragma once

#include <functional>

#include "Display.h"

class QWidget;

namespace display {

class DeferredWindows {
public:
	// From the display's start until its first paint, windows made wait.
	static void Start();
	// The display ends: what still waits is dropped with it.
	static void Stop();

	// Whether a window made now waits for the first paint.
	static bool Defers();
	static void Defer(Handle window, std::function<void()> build);
	static bool Waits(Handle window);
	// Runs step now, or behind what already waits for the window.
	static void Run(Handle window, std::function<void()> step);
	static void Build(Handle window);
	static void BuildAll();

	// Activates a window just shown: at once, or after the first paint.
	static void Activate(QWidget* window);
	// Ends the wait now: the activation, then the builds. Anything else that takes the focus
	// (an alert) comes after.
	static void Finish();
};

} // namespace display
