// Reads fontconfig's configuration and font caches on a thread of its own while Qt connects to
// the display: the first text's font set-up is otherwise the largest single part of a start,
// and both would wait on one core. Only fontconfig is called there, never Qt.
#pragma once

#include <thread>

namespace display {

class FontWarmUp {
public:
	FontWarmUp();
	// Waits for the reading, so that Qt's first look at the fonts finds it done.
	~FontWarmUp();

	FontWarmUp(const FontWarmUp&) = delete;
	FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
	std::thread fThread;
};

} // namespace display
