// Times programs from their start to their first window on the X display: mapped, then painted.
//
//   first_window_probe [--runs N] [--warmup N] TITLE PROGRAM [ARGS...] [:: TITLE PROGRAM ...]
//
// Each run spawns the program, watches the root window for a top-level window titled TITLE to
// be mapped (what `xdotool search --onlyvisible` calls visible), then reads the screen under
// it until its pixels differ from what was there before the start (the program's first paint
// has reached the screen), then ends the program. Times are from just before the spawn. With
// several programs the runs take turns, in an order turned by one place each round, so that a
// change in the machine's load hits them alike; the first program is the baseline, and each
// other's painted time is also given as a ratio to it within each round.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A start that has not shown its window by then has failed.
constexpr auto kDeadline = std::chrono::seconds(20);
// How long a program may take to end on SIGTERM before it is killed.
constexpr int kEndMillis = 5000;
// The patch of the window compared with the screen before the start, from its top-left corner.
constexpr int kPatch = 48;

struct Program {
	std::string title;
	std::vector<char*> command; // null-terminated
};

struct Options {
	int runs = 20;
	int warmup = 1;
	std::vector<Program> programs;
};

struct RunResult {
	bool ok = false;
	double mappedMs = 0;
	double paintedMs = -1; // -1: the window's pixels never changed
};

double Millis(Clock::duration d)
{
	return std::chrono::duration<double, std::milli>(d).count();
}

// Windows of other clients may vanish between an event and a query; that is no error here.
int IgnoreErrors(Display*, XErrorEvent*)
{
	return 0;
}

bool ParseOptions(int argc, char** argv, Options* options)
{
	int i = 1;
	for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
		if (std::strcmp(argv[i], "--runs") == 0)
			options->runs = std::atoi(argv[i + 1]);
		else if (std::strcmp(argv[i], "--warmup") == 0)
			options->warmup = std::atoi(argv[i + 1]);
		else
			return false;
	}
	Program program;
	for (; i <= argc; i++) {
		if (i == argc || std::strcmp(argv[i], "::") == 0) {
			if (program.title.empty() || program.command.empty())
				return false;
			program.command.push_back(nullptr);
			options->programs.push_back(program);
			program = Program();
		} else if (program.title.empty()) {
			program.title = argv[i];
		} else {
			program.command.push_back(argv[i]);
		}
	}
	return options->runs > 0 && options->warmup >= 0 && !options->programs.empty();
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

	RunResult Run(const Program& program)
	{
		RunResult result;
		Drop();
		XImage* before = Grab(0, 0, DisplayWidth(fDisplay, 0), DisplayHeight(fDisplay, 0));
		if (before == nullptr)
			return result;
		const Clock::time_point start = Clock::now();
		// A group of its own, so that ending it also ends what a wrapper (perf, strace) started.
		posix_spawnattr_t attributes;
		posix_spawnattr_init(&attributes);
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
		posix_spawnattr_setpgroup(&attributes, 0);
		pid_t child = 0;
		const int spawned = posix_spawnp(&child, program.command[0], nullptr, &attributes,
		                                 program.command.data(), environ);
		posix_spawnattr_destroy(&attributes);
		if (spawned != 0) {
			std::fprintf(stderr, "cannot start %s: %s\n", program.command[0],
			             std::strerror(spawned));
			XDestroyImage(before);
			return result;
		}
		Window window = 0;
		Clock::time_point mapped;
		if (WaitMapped(program.title, start + kDeadline, &window, &mapped)) {
			result.ok = true;
			result.mappedMs = Millis(mapped - start);
			const Clock::time_point painted = WaitPainted(window, before, start + kDeadline);
			if (painted != Clock::time_point())
				result.paintedMs = Millis(painted - start);
		}
		End(child);
		XDestroyImage(before);
		fCandidates.clear();
		return result;
	}

private:
	// SIGTERM to the whole group first, so that a wrapper can finish its own work; SIGKILL to
	// what is left. No window of this run may still be there when the next one starts.
	static void End(pid_t child)
	{
		const int fd = int(syscall(SYS_pidfd_open, child, 0));
		kill(-child, SIGTERM);
		if (fd >= 0) {
			pollfd exited{fd, POLLIN, 0};
			if (poll(&exited, 1, kEndMillis) == 0)
				kill(-child, SIGKILL);
			close(fd);
		}
		int status = 0;
		waitpid(child, &status, 0);
		kill(-child, SIGKILL);
	}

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
		Atom type = None;
		int format = 0;
		unsigned long count = 0, after = 0;
		unsigned char* data = nullptr;
		std::string title;
		if (XGetWindowProperty(fDisplay, window, fNetWmName, 0, 1024, False, fUtf8, &type, &format,
		                       &count, &after, &data)
		        == Success
		    && data != nullptr && type == fUtf8)
			title.assign(reinterpret_cast<char*>(data), count);
		if (data != nullptr)
			XFree(data);
		if (!title.empty())
			return title;
		char* name = nullptr;
		if (XFetchName(fDisplay, window, &name) && name != nullptr) {
			title = name;
			XFree(name);
		}
		return title;
	}

	bool Viewable(Window window)
	{
		XWindowAttributes attributes;
		return XGetWindowAttributes(fDisplay, window, &attributes) != 0
		       && attributes.map_state == IsViewable;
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
				if (window != 0 && Title(window) == title && Viewable(window)) {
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

double Quantile(std::vector<double> values, double q)
{
	std::sort(values.begin(), values.end());
	const double position = q * double(values.size() - 1);
	const size_t low = size_t(position);
	const size_t high = std::min(low + 1, values.size() - 1);
	return values[low] + (values[high] - values[low]) * (position - double(low));
}

void Summarise(const char* what, const std::vector<double>& values)
{
	if (values.empty()) {
		std::printf("%-8s no samples\n", what);
		return;
	}
	std::printf("%-8s median %7.1f ms  quartiles %7.1f .. %7.1f ms  min %7.1f  max %7.1f  "
	            "(%zu runs)\n",
	            what, Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75),
	            *std::min_element(values.begin(), values.end()),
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
	XSetErrorHandler(IgnoreErrors);
	Watcher watcher(display);
	const size_t count = options.programs.size();
	std::vector<std::vector<double>> mapped(count), painted(count), ratios(count);
	int failures = 0;
	for (int run = 0; run < options.warmup + options.runs; run++) {
		const bool counted = run >= options.warmup;
		std::vector<double> round(count, -1);
		for (size_t k = 0; k < count; k++) {
			const size_t p = (k + size_t(run)) % count;
			const Program& program = options.programs[p];
			const RunResult result = watcher.Run(program);
			if (!result.ok) {
				std::printf("run %2d \"%s\": no window within %lld s\n", run, program.title.c_str(),
				            static_cast<long long>(kDeadline.count()));
				failures++;
				continue;
			}
			std::printf("run %2d%s %s: mapped %7.1f ms  painted %7.1f ms\n", run,
			            counted ? "" : " (warm-up)", program.command[0], result.mappedMs,
			            result.paintedMs);
			if (!counted)
				continue;
			mapped[p].push_back(result.mappedMs);
			if (result.paintedMs >= 0)
				painted[p].push_back(result.paintedMs);
			round[p] = result.paintedMs;
		}
		for (size_t p = 1; p < count && counted; p++)
			if (round[p] >= 0 && round[0] > 0)
				ratios[p].push_back(round[p] / round[0]);
	}
	for (size_t p = 0; p < count; p++) {
		std::printf("\n\"%s\" (", options.programs[p].title.c_str());
		for (char* word : options.programs[p].command)
			if (word != nullptr)
				std::printf("%s%s", word == options.programs[p].command[0] ? "" : " ", word);
		std::printf(")\n");
		Summarise("mapped", mapped[p]);
		Summarise("painted", painted[p]);
		if (p > 0 && !ratios[p].empty())
			std::printf("painted to the first program, by round: median %.3fx  min %.3fx  max "
			            "%.3fx\n",
			            Quantile(ratios[p], 0.5),
			            *std::min_element(ratios[p].begin(), ratios[p].end()),
			            *std::max_element(ratios[p].begin(), ratios[p].end()));
	}
	XCloseDisplay(display);
	return failures == 0 ? 0 : 1;
}
