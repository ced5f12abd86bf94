// Times programs from their start to their first window on the X display: mapped, then painted.
//
//   first_window_probe [--runs N] [--warmup N] TITLE PROGRAM [ARGS...] [:: TITLE PROGRAM ...]
//
// Each run spawns the program, watches the root window for a top-level window titled TITLE to
// be mapped (what `xdotool search --onlyvisible` calls visible), then reads the screen under
// it until its pixels differ from what was there before the start (the program's first paint
// has reached the screen), then ends the program. Times are from just before the spawn. With
// several programs the runs take turns, in an order turned by one place each round, so that a
// change in the machine's load hits them alike; each program's painted time is also given as a
// ratio to every other's within each round (programs are numbered in the order given).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ProbeProgram.h"

namespace {

using Clock = ProbeClock;

// A start that has not shown its window by then has failed.
constexpr auto kDeadline = std::chrono::seconds(20);
// The patch of the window compared with the screen before the start, from its top-left corner.
constexpr int kPatch = 48;

struct Options {
	int runs = 20;
	int warmup = 1;
	std::vector<ProbeProgram> programs;
};

struct RunResult {
	bool ok = false;
	double mappedMs = 0;
	double paintedMs = -1; // -1: the window's pixels never changed
	double peakMiB = -1;   // the program's peak resident memory when it had painted
};

// VmHWM from /proc: the most the process has held in memory so far; -1 if it cannot be read.
double PeakMiB(pid_t child)
{
	std::FILE* status = std::fopen(("/proc/" + std::to_string(child) + "/status").c_str(), "r");
	if (status == nullptr)
		return -1;
	char line[256];
	double kib = -1;
	while (std::fgets(line, sizeof line, status) != nullptr)
		if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
			break;
	std::fclose(status);
	return kib < 0 ? -1 : kib / 1024;
}

bool ParseOptions(int argc, char** argv, Options* options)
{
	return ParseProbeArguments(argc, argv,
	                           {{"--runs", &options->runs}, {"--warmup", &options->warmup}},
	                           &options->programs)
	       && options->runs > 0 && options->warmup >= 0;
}

class Watcher {
public:
	explicit Watcher(Display* display)
	    : fDisplay(display), fRoot(DefaultRootWindow(display)),
	      fNetWmName(XInternAtom(display, "_NET_WM_NAME", False)),
	      fUtf8(XInternAtom(display, "UTF8_STRING", False))
	{
		XSelectInput(fDisplay, fRoot, SubstructureNotifyMask);
		XSync(fDisplay, False);
	}

	RunResult Run(const ProbeProgram& program)
	{
		RunResult result;
		Drop();
		XImage* before = Grab(0, 0, DisplayWidth(fDisplay, 0), DisplayHeight(fDisplay, 0));
		if (before == nullptr)
			return result;
		const Clock::time_point start = Clock::now();
		const pid_t child = SpawnProbeProgram(program);
		if (child == 0) {
			XDestroyImage(before);
			return result;
		}
		Window window = 0;
		Clock::time_point mapped;
		if (WaitMapped(program.name, start + kDeadline, &window, &mapped)) {
			result.ok = true;
			result.mappedMs = ProbeMillis(mapped - start);
			const Clock::time_point painted = WaitPainted(window, before, start + kDeadline);
			if (painted != Clock::time_point()) {
				result.paintedMs = ProbeMillis(painted - start);
				result.peakMiB = PeakMiB(child);
			}
		}
		EndProbeProgram(child);
		XDestroyImage(before);
		fCandidates.clear();
		return result;
	}

private:
	void Drop()
	{
		XSync(fDisplay, False);
		XEvent event;
		while (XPending(fDisplay) > 0)
			XNextEvent(fDisplay, &event);
	}

	XImage* Grab(int x, int y, int width, int height)
	{
		return XGetImage(fDisplay, fRoot, x, y, unsigned(width), unsigned(height), AllPlanes,
		                 ZPixmap);
	}

	std::string Title(Window window)
	{
		std::string title = NetWmName(fDisplay, window, fNetWmName, fUtf8);
		if (!title.empty())
			return title;
		char* name = nullptr;
		if (XFetchName(fDisplay, window, &name) && name != nullptr) {
			title = name;
			XFree(name);
		}
		return title;
	}

	// True once a top-level window with the title is mapped; the title may come before or
	// after the map. The time is when the deciding event was read, before any query about it.
	bool WaitMapped(const std::string& title, Clock::time_point deadline, Window* found,
	                Clock::time_point* at)
	{
		while (true) {
			while (XPending(fDisplay) > 0) {
				XEvent event;
				XNextEvent(fDisplay, &event);
				const Clock::time_point read = Clock::now();
				Window window = 0;
				if (event.type == CreateNotify && event.xcreatewindow.parent == fRoot) {
					fCandidates.insert(event.xcreatewindow.window);
					XSelectInput(fDisplay, event.xcreatewindow.window, PropertyChangeMask);
				} else if (event.type == MapNotify && event.xmap.event == fRoot) {
					window = event.xmap.window;
				} else if (event.type == PropertyNotify
				           && fCandidates.count(event.xproperty.window) > 0) {
					window = event.xproperty.window;
				}
				if (window != 0 && Title(window) == title && Viewable(fDisplay, window)) {
					*found = window;
					*at = read;
					return true;
				}
			}
			const auto left = deadline - Clock::now();
			if (left <= Clock::duration::zero())
				return false;
			pollfd fd{ConnectionNumber(fDisplay), POLLIN, 0};
			poll(&fd, 1, int(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
		}
	}

	// The first moment the patch at the window's corner differs from the screen before the
	// start; a zero time point when it never does.
	Clock::time_point WaitPainted(Window window, XImage* before, Clock::time_point deadline)
	{
		int x = 0, y = 0;
		Window child = 0;
		XWindowAttributes attributes;
		if (XGetWindowAttributes(fDisplay, window, &attributes) == 0
		    || !XTranslateCoordinates(fDisplay, window, fRoot, 0, 0, &x, &y, &child))
			return {};
		const int width = std::min({kPatch, attributes.width, before->width - x});
		const int height = std::min({kPatch, attributes.height, before->height - y});
		if (x < 0 || y < 0 || width <= 0 || height <= 0)
			return {};
		while (Clock::now() < deadline) {
			XImage* now = Grab(x, y, width, height);
			const Clock::time_point at = Clock::now();
			bool changed = false;
			for (int row = 0; now != nullptr && row < height && !changed; row++)
				for (int column = 0; column < width && !changed; column++)
					changed = XGetPixel(now, column, row) != XGetPixel(before, x + column, y + row);
			if (now != nullptr)
				XDestroyImage(now);
			if (changed)
				return at;
		}
		return {};
	}

	Display* fDisplay;
	Window fRoot;
	Atom fNetWmName;
	Atom fUtf8;
	std::set<Window> fCandidates;
};

void Summarise(const char* what, const std::vector<double>& values)
{
	if (values.empty()) {
		std::printf("%-8s no samples\n", what);
		return;
	}
	std::printf("%-8s median %7.1f ms  quartiles %7.1f .. %7.1f ms  min %7.1f  max %7.1f  "
	            "(%zu runs)\n",
	            what, ProbeQuantile(values, 0.5), ProbeQuantile(values, 0.25),
	            ProbeQuantile(values, 0.75), *std::min_element(values.begin(), values.end()),
	            *std::max_element(values.begin(), values.end()), values.size());
}

} // namespace

int main(int argc, char** argv)
{
	Options options;
	if (!ParseOptions(argc, argv, &options)) {
		std::fprintf(
		    stderr,
		    "usage: %s [--runs N] [--warmup N] TITLE PROGRAM [ARGS...] [:: TITLE PROGRAM ...]\n",
		    argv[0]);
		return 2;
	}
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) {
		std::fprintf(stderr, "%s: no X display (run it under scripts/with-xvfb.sh)\n", argv[0]);
		return 2;
	}
	XSetErrorHandler(IgnoreXErrors);
	Watcher watcher(display);
	const size_t count = options.programs.size();
	std::vector<std::vector<double>> mapped(count), painted(count), peak(count);
	// ratios[p][q]: program p's painted time over program q's, one a round.
	std::vector<std::vector<std::vector<double>>> ratios(count,
	                                                     std::vector<std::vector<double>>(count));
	std::vector<std::vector<std::vector<double>>> memoryRatios(
	    count, std::vector<std::vector<double>>(count));
	int failures = 0;
	for (int run = 0; run < options.warmup + options.runs; run++) {
		const bool counted = run >= options.warmup;
		std::vector<double> round(count, -1);
		std::vector<double> roundPeak(count, -1);
		for (size_t k = 0; k < count; k++) {
			const size_t p = (k + size_t(run)) % count;
			const ProbeProgram& program = options.programs[p];
			const RunResult result = watcher.Run(program);
			if (!result.ok) {
				std::printf("run %2d \"%s\": no window within %lld s\n", run, program.name.c_str(),
				            static_cast<long long>(kDeadline.count()));
				failures++;
				continue;
			}
			std::printf("run %2d%s program %zu: mapped %7.1f ms  painted %7.1f ms\n", run,
			            counted ? "" : " (warm-up)", p + 1, result.mappedMs, result.paintedMs);
			if (!counted)
				continue;
			mapped[p].push_back(result.mappedMs);
			if (result.paintedMs >= 0)
				painted[p].push_back(result.paintedMs);
			round[p] = result.paintedMs;
			if (result.peakMiB > 0) {
				peak[p].push_back(result.peakMiB);
				roundPeak[p] = result.peakMiB;
			}
		}
		for (size_t p = 0; p < count && counted; p++)
			for (size_t q = 0; q < count; q++)
				if (p != q) {
					if (round[p] >= 0 && round[q] > 0)
						ratios[p][q].push_back(round[p] / round[q]);
					if (roundPeak[p] > 0 && roundPeak[q] > 0)
						memoryRatios[p][q].push_back(roundPeak[p] / roundPeak[q]);
				}
	}
	for (size_t p = 0; p < count; p++) {
		std::printf("\nprogram %zu, \"%s\" (", p + 1, options.programs[p].name.c_str());
		for (char* word : options.programs[p].command)
			if (word != nullptr)
				std::printf("%s%s", word == options.programs[p].command[0] ? "" : " ", word);
		std::printf(")\n");
		Summarise("mapped", mapped[p]);
		Summarise("painted", painted[p]);
		for (size_t q = 0; q < count; q++)
			if (q != p && !ratios[p][q].empty())
				std::printf("painted to program %zu (%s), by round: median %.3fx  min %.3fx  max "
				            "%.3fx\n",
				            q + 1, options.programs[q].command[0], ProbeQuantile(ratios[p][q], 0.5),
				            *std::min_element(ratios[p][q].begin(), ratios[p][q].end()),
				            *std::max_element(ratios[p][q].begin(), ratios[p][q].end()));
		if (!peak[p].empty())
			std::printf("peak memory at the first paint: median %.1f MiB  min %.1f  max %.1f\n",
			            ProbeQuantile(peak[p], 0.5),
			            *std::min_element(peak[p].begin(), peak[p].end()),
			            *std::max_element(peak[p].begin(), peak[p].end()));
		for (size_t q = 0; q < count; q++)
			if (q != p && !memoryRatios[p][q].empty())
				std::printf(
				    "peak memory to program %zu (%s), by round: median %.3fx  min %.3fx  max "
				    "%.3fx\n",
				    q + 1, options.programs[q].command[0], ProbeQuantile(memoryRatios[p][q], 0.5),
				    *std::min_element(memoryRatios[p][q].begin(), memoryRatios[p][q].end()),
				    *std::max_element(memoryRatios[p][q].begin(), memoryRatios[p][q].end()));
	}
	XCloseDisplay(display);
	return failures == 0 ? 0 : 1;
}
