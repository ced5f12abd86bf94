// Times a move on a real X server: from a click on a location button of the travel window
// ("Jet") to the main window on the screen with the new day's labels, for the game and for its
// plain-Qt twin, turn about.
//
//   move_probe [--rounds N] [--moves N] [--warmup N] NAME PROGRAM [ARGS...] [:: NAME PROGRAM ...]
//
// Every round starts each program afresh (in turn, the order turned by one place a round), waits
// for its travel window to be painted, makes the warm-up moves and then the timed ones, going
// back to the travel window with the main window's "Jet" button after each. The click is the
// XTest press and release xdotool sends. A move is over when the main window, titled with the
// new location, is mapped and the screen under its "Time remaining" line shows painted text
// other than the line of the move before (the day count changes with every move); the first
// alert the move brings (offers, news, the Bronx visits) is timed to its paint too. The alerts
// are then answered with their first button, outside the time. The first program is the baseline of
// the others; the probe also says, move by move, whether each program met the same first alert as
// the baseline, of the same size (the twin shows the game's alerts from a list, and this checks the
// list).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ProbeProgram.h"

// Called as each timed move's click has been sent: the mark move-stages.sh hooks to tell a
// move from the other clicks of a round.
extern "C" __attribute__((noinline)) void move_probe_clicked()
{
	asm volatile("");
}

namespace {

using Clock = ProbeClock;

// A window or a move that has not come by then has failed.
constexpr auto kDeadline = std::chrono::seconds(20);
constexpr useconds_t kPollMicros = 100;
constexpr int kLocations = 6;
const char* const kLocationNames[kLocations] = {"Bronx",     "Ghetto",       "Central Park",
                                                "Manhattan", "Coney Island", "Brooklyn"};
constexpr unsigned long kGrey = 0xd8d8d8;
// Frames inside the windows, as the game lays them out.
constexpr int kLocationX = 48;
constexpr int kLocationY = 61; // the first button's centre; one row is 29 px
constexpr int kRow = 29;
constexpr int kJetX = 89;
constexpr int kJetY = 268;
constexpr int kTimeX = 5, kTimeY = 237, kTimeWidth = 129, kTimeHeight = 15;
// The alerts a move of the game can bring; each is answered with its first button. "Error"
// and "Info" are the main window's own, should a key meant for an alert that was going reach
// it.
const std::vector<std::string> kAlertTitles = {
    "Police",    "Busted!", "Gun",        "Buy a Bigger Coat",
    "Buy a Gun", "Money",   "News Flash", "Loan Shark",
    "Bank",      "Error",   "Info"};
// The alerts with two buttons, "No" and "Yes" (no chase comes: nothing is carried).
const std::vector<std::string> kQuestionTitles = {"Police", "Buy a Bigger Coat", "Buy a Gun",
                                                  "Loan Shark", "Bank"};
// The travel window's question, below its menu bar.
constexpr int kQuestionX = 2, kQuestionY = 22, kQuestionWidth = 90, kQuestionHeight = 20;

// After the main window has painted, how long the probe looks for an alert the move brings.
constexpr auto kAlertWatch = std::chrono::milliseconds(150);

struct MoveTimes {
	double ms = -1;             // click to the main window painted
	std::string alert;          // the first alert the move brought, if any
	double alertMappedMs = -1;  // click to that alert mapped
	double alertPaintedMs = -1; // click to that alert painted
	int alertWidth = 0;
	int alertHeight = 0;
	// What the player must see first: the alert if the move brought one, else the main window.
	double SeenMs() const { return alertPaintedMs >= 0 ? alertPaintedMs : ms; }
};

struct Options {
	int rounds = 15;
	int moves = 20;
	int warmup = 2;
	std::vector<ProbeProgram> programs;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
	return ParseProbeArguments(argc, argv,
	                           {{"--rounds", &options->rounds},
	                            {"--moves", &options->moves},
	                            {"--warmup", &options->warmup}},
	                           &options->programs)
	       && options->rounds > 0 && options->moves > 0 && options->warmup >= 0;
}

// The program under test on the X server: its windows, clicks into them, the screen under them.
class XDesktop {
public:
	explicit XDesktop(Display* display)
	    : fDisplay(display), fRoot(DefaultRootWindow(display)),
	      fNetWmName(XInternAtom(display, "_NET_WM_NAME", False)),
	      fUtf8(XInternAtom(display, "UTF8_STRING", False))
	{
	}

	bool Viewable(Window window) { return ::Viewable(fDisplay, window); }

	std::string Title(Window window) { return NetWmName(fDisplay, window, fNetWmName, fUtf8); }

	// A viewable top-level window with one of the titles, or 0.
	Window Find(const std::vector<std::string>& titles)
	{
		Window root = 0, parent = 0, *children = nullptr;
		unsigned int count = 0;
		Window found = 0;
		if (XQueryTree(fDisplay, fRoot, &root, &parent, &children, &count) == 0)
			return 0;
		for (unsigned int i = 0; i < count && found == 0; i++) {
			const std::string title = NetWmName(fDisplay, children[i], fNetWmName, fUtf8);
			if (std::find(titles.begin(), titles.end(), title) != titles.end()
			    && Viewable(children[i]))
				found = children[i];
		}
		if (children != nullptr)
			XFree(children);
		return found;
	}

	bool Origin(Window window, int* x, int* y)
	{
		Window child = 0;
		return XTranslateCoordinates(fDisplay, window, fRoot, 0, 0, x, y, &child) != 0;
	}

	// What the screen shows at a window's point.
	std::vector<unsigned long> Pixels(Window window, int x, int y, int width, int height)
	{
		int left = 0, top = 0;
		std::vector<unsigned long> pixels;
		if (!Origin(window, &left, &top))
			return pixels;
		XImage* image = XGetImage(fDisplay, fRoot, left + x, top + y, unsigned(width),
		                          unsigned(height), AllPlanes, ZPixmap);
		if (image == nullptr)
			return pixels;
		for (int row = 0; row < height; row++)
			for (int column = 0; column < width; column++)
				pixels.push_back(XGetPixel(image, column, row) & 0xffffff);
		XDestroyImage(image);
		return pixels;
	}

	bool Size(Window window, int* width, int* height)
	{
		XWindowAttributes attributes;
		if (XGetWindowAttributes(fDisplay, window, &attributes) == 0)
			return false;
		*width = attributes.width;
		*height = attributes.height;
		return true;
	}

	// The pointer goes there first; the time is taken just before the press is sent.
	Clock::time_point Click(Window window, int x, int y)
	{
		int left = 0, top = 0;
		Origin(window, &left, &top);
		XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), left + x, top + y, CurrentTime);
		XSync(fDisplay, False);
		const Clock::time_point at = Clock::now();
		XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
		XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
		XFlush(fDisplay);
		return at;
	}

	// An alert's first button: the kit lays out buttons of 64 px, 6 px apart, from the right
	// edge inside a margin of 9; questions have two, notices one.
	void PressFirstButton(Window window, bool question)
	{
		XWindowAttributes attributes;
		if (XGetWindowAttributes(fDisplay, window, &attributes) == 0)
			return;
		Click(window, attributes.width - 41 - (question ? 70 : 0), attributes.height - 21);
	}

private:
	Display* fDisplay;
	Window fRoot;
	Atom fNetWmName;
	Atom fUtf8;
};

// Painted: the window's grey and, in a patch meant to hold text, something that is not grey.
bool HasGreyAndText(const std::vector<unsigned long>& pixels)
{
	const bool grey = std::find(pixels.begin(), pixels.end(), kGrey) != pixels.end();
	const bool text = std::any_of(pixels.begin(), pixels.end(),
	                              [](unsigned long p) { return p != kGrey && p != 0; });
	return grey && text;
}

bool AllGrey(const std::vector<unsigned long>& pixels)
{
	return !pixels.empty()
	       && std::all_of(pixels.begin(), pixels.end(), [](unsigned long p) { return p == kGrey; });
}

// An alert painted: its margins plain grey all along its top and its left edge (a window
// mapped but not yet drawn shows whatever was under it, here the main window's frames and
// labels), and something drawn inside (its icon, text or buttons).
bool AlertPainted(XDesktop& screen, Window alert)
{
	int width = 0, height = 0;
	if (!screen.Size(alert, &width, &height) || width < 8 || height < 8)
		return false;
	return AllGrey(screen.Pixels(alert, 0, 2, width, 1))
	       && AllGrey(screen.Pixels(alert, 2, 0, 1, height))
	       && HasGreyAndText(screen.Pixels(alert, 0, 0, width, height));
}

// Polled every kPoll: an X server asked without a pause serves its other clients late.
template <typename Check>
bool WaitFor(Check&& check)
{
	const Clock::time_point deadline = Clock::now() + kDeadline;
	while (Clock::now() < deadline) {
		if (check())
			return true;
		usleep(kPollMicros);
	}
	return false;
}

class Run {
public:
	Run(XDesktop& screen, const ProbeProgram& program) : fScreen(screen), fProgram(program) {}

	~Run()
	{
		if (fChild > 0)
			EndProbeProgram(fChild);
	}

	bool Start()
	{
		fChild = SpawnProbeProgram(fProgram);
		return fChild != 0 && WaitTravelWindow();
	}

	// From the click to the main window painted with the new day, and to the first alert the
	// move brings mapped (watched for until kAlertWatch after the paint); ms < 0 if the main
	// window never was painted. Back on the travel window afterwards.
	MoveTimes Move(int location)
	{
		MoveTimes times;
		const std::string name = kLocationNames[location];
		const Clock::time_point clicked =
		    fScreen.Click(fTravel, kLocationX, kLocationY + kRow * location);
		move_probe_clicked();
		Window main = 0;
		Window alert = 0;
		std::vector<unsigned long> line;
		Clock::time_point painted;
		Clock::time_point alertMapped;
		Clock::time_point alertPainted;
		const bool arrived = WaitFor([&] {
			if (alert == 0) {
				alert = fScreen.Find(kAlertTitles);
				if (alert != 0)
					alertMapped = Clock::now();
			}
			if (alert != 0 && alertPainted == Clock::time_point() && AlertPainted(fScreen, alert))
				alertPainted = Clock::now();
			if (painted == Clock::time_point()) {
				main = fScreen.Find({name});
				if (main == 0)
					return false;
				line = fScreen.Pixels(main, kTimeX, kTimeY, kTimeWidth, kTimeHeight);
				if (!HasGreyAndText(line) || line == fLastLine)
					return false;
				painted = Clock::now();
			}
			if (alert != 0)
				return alertPainted != Clock::time_point();
			return Clock::now() - painted > kAlertWatch;
		});
		if (!arrived || painted == Clock::time_point()) {
			std::fprintf(stderr, "%s: no main window for %s\n", fProgram.name.c_str(),
			             name.c_str());
			return times;
		}
		fLastLine = line;
		if (alert != 0) {
			times.alert = fScreen.Title(alert);
			times.alertMappedMs = ProbeMillis(alertMapped - clicked);
			times.alertPaintedMs = ProbeMillis(alertPainted - clicked);
			fScreen.Size(alert, &times.alertWidth, &times.alertHeight);
		}
		if (!BackToTravel(main)) {
			std::fprintf(stderr, "%s: \"Jet\" did not leave %s\n", fProgram.name.c_str(),
			             name.c_str());
			return times;
		}
		if (!WaitTravelWindow())
			return times;
		times.ms = ProbeMillis(painted - clicked);
		return times;
	}

private:
	// The day's events, after the time was taken, may put alerts over the main window, which
	// take the "Jet" click; each is answered and "Jet" pressed again.
	bool BackToTravel(Window main)
	{
		for (int tries = 0; tries < 50; tries++) {
			fScreen.Click(main, kJetX, kJetY);
			Window alert = 0;
			if (!WaitFor([&] {
				    alert = fScreen.Find(kAlertTitles);
				    return alert != 0 || !fScreen.Viewable(main);
			    }))
				return false;
			if (alert == 0)
				return true;
			const std::string title = fScreen.Title(alert);
			fScreen.PressFirstButton(
			    alert, std::find(kQuestionTitles.begin(), kQuestionTitles.end(), title)
			               != kQuestionTitles.end());
			if (!WaitFor([&] { return !fScreen.Viewable(alert); }))
				return false;
			if (!fScreen.Viewable(main))
				return true;
		}
		return false;
	}

	bool WaitTravelWindow()
	{
		const bool shown = WaitFor([&] {
			fTravel = fScreen.Find({"Jet"});
			return fTravel != 0
			       && HasGreyAndText(fScreen.Pixels(fTravel, kQuestionX, kQuestionY, kQuestionWidth,
			                                        kQuestionHeight));
		});
		if (!shown)
			std::fprintf(stderr, "%s: no travel window\n", fProgram.name.c_str());
		return shown;
	}

	XDesktop& fScreen;
	const ProbeProgram& fProgram;
	pid_t fChild = 0;
	Window fTravel = 0;
	std::vector<unsigned long> fLastLine;
};

struct Samples {
	std::vector<double> moves;
	std::vector<double> roundMedians;
	std::vector<double> firstMoves;
	std::vector<double> alertMapped;
	std::vector<double> alertPainted;
	std::vector<double> seen;
	std::vector<double> seenRoundMedians;
	std::vector<double> firstSeen;
	std::map<std::string, int> alerts;
	// Every timed move's first alert, its title and size ("" without one), in the order played.
	std::vector<std::string> firstAlerts;
};

std::string AlertSignature(const MoveTimes& times)
{
	if (times.alert.empty())
		return std::string();
	return times.alert + " " + std::to_string(times.alertWidth) + "x"
	       + std::to_string(times.alertHeight);
}

// Whether a program met the same alerts on the same moves as the baseline, and of the same size.
void CompareAlerts(const Options& options, const std::vector<Samples>& samples)
{
	const std::vector<std::string>& base = samples[0].firstAlerts;
	for (size_t p = 1; p < samples.size(); p++) {
		const std::vector<std::string>& own = samples[p].firstAlerts;
		size_t titles = 0, sizes = 0;
		for (size_t m = 0; m < own.size() && m < base.size(); m++) {
			const std::string title = own[m].substr(0, own[m].rfind(' '));
			titles += title == base[m].substr(0, base[m].rfind(' '));
			sizes += own[m] == base[m];
		}
		std::printf("\n%s against %s, move by move: the same first alert (or none) on %zu of %zu "
		            "moves, of the same size on %zu\n",
		            options.programs[p].name.c_str(), options.programs[0].name.c_str(), titles,
		            own.size(), sizes);
		for (size_t m = 0; m < own.size() && m < base.size(); m++)
			if (own[m] != base[m]) {
				std::printf("  first difference, move %zu of a round: \"%s\" against \"%s\"\n",
				            m % size_t(options.moves), own[m].c_str(), base[m].c_str());
				break;
			}
	}
}

std::string Spread(const std::vector<double>& values)
{
	if (values.empty())
		return "none";
	char text[128];
	std::snprintf(text, sizeof text, "median %.2f ms, p99 %.2f ms, max %.2f ms",
	              ProbeQuantile(values, 0.5), ProbeQuantile(values, 0.99),
	              *std::max_element(values.begin(), values.end()));
	return text;
}

// One table: every program's moves, and each against the first program's in the same rounds.
void Table(const Options& options, const std::vector<Samples>& samples, const char* what,
           std::vector<double> Samples::*moves, std::vector<double> Samples::*roundMedians)
{
	std::printf("\nMoves, click to %s: %d rounds of %d moves, ms\n", what, options.rounds,
	            options.moves);
	std::printf("| program | median | p99 | min | max | median to baseline, by round | p99 to "
	            "baseline |\n|---|---|---|---|---|---|---|\n");
	const std::vector<double>& base = samples[0].*moves;
	for (size_t p = 0; p < samples.size(); p++) {
		const std::vector<double>& all = samples[p].*moves;
		std::printf("| %s | %.2f | %.2f | %.2f | %.2f | ", options.programs[p].name.c_str(),
		            ProbeQuantile(all, 0.5), ProbeQuantile(all, 0.99),
		            *std::min_element(all.begin(), all.end()),
		            *std::max_element(all.begin(), all.end()));
		if (p == 0) {
			std::printf("baseline | baseline |\n");
			continue;
		}
		std::vector<double> ratios;
		for (size_t r = 0; r < (samples[p].*roundMedians).size(); r++)
			ratios.push_back((samples[p].*roundMedians)[r] / (samples[0].*roundMedians)[r]);
		std::printf("%.2fx [%.2f to %.2f] | %.2fx |\n", ProbeQuantile(ratios, 0.5),
		            *std::min_element(ratios.begin(), ratios.end()),
		            *std::max_element(ratios.begin(), ratios.end()),
		            ProbeQuantile(all, 0.99) / ProbeQuantile(base, 0.99));
	}
}

void Report(const Options& options, const std::vector<Samples>& samples)
{
	Table(options, samples, "the main window painted", &Samples::moves, &Samples::roundMedians);
	Table(options, samples, "the first thing to see painted (the alert, if the move brings one)",
	      &Samples::seen, &Samples::seenRoundMedians);
	for (size_t p = 0; p < samples.size(); p++) {
		const Samples& s = samples[p];
		std::printf("\n%s: %zu of %zu timed moves brought an alert",
		            options.programs[p].name.c_str(), s.alertMapped.size(), s.moves.size());
		for (const auto& [title, n] : s.alerts)
			std::printf("%s \"%s\" %d", title == s.alerts.begin()->first ? ":" : ",", title.c_str(),
			            n);
		std::printf("\n  the first move of a game, to the main window painted: %s\n",
		            Spread(s.firstMoves).c_str());
		std::printf("  the first move of a game, to the first thing to see: %s\n",
		            Spread(s.firstSeen).c_str());
		std::printf("  moves with an alert, to the alert mapped: %s\n",
		            Spread(s.alertMapped).c_str());
		std::printf("  moves with an alert, to the alert painted: %s\n",
		            Spread(s.alertPainted).c_str());
	}
	CompareAlerts(options, samples);
}

} // namespace

int main(int argc, char** argv)
{
	Options options;
	if (!ParseOptions(argc, argv, &options)) {
		std::fprintf(stderr,
		             "usage: %s [--rounds N] [--moves N] [--warmup N] NAME PROGRAM [ARGS...] "
		             "[:: NAME PROGRAM ...]\n",
		             argv[0]);
		return 2;
	}
	Display* display = XOpenDisplay(nullptr);
	int event = 0, error = 0, major = 0, minor = 0;
	if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
		std::fprintf(stderr, "%s: no X display with XTest (run it under scripts/with-xvfb.sh)\n",
		             argv[0]);
		return 2;
	}
	XSetErrorHandler(IgnoreXErrors);
	XDesktop screen(display);
	const size_t count = options.programs.size();
	std::vector<Samples> samples(count);
	for (int round = 0; round < options.rounds; round++) {
		for (size_t k = 0; k < count; k++) {
			const size_t p = (k + size_t(round)) % count;
			Run run(screen, options.programs[p]);
			if (!run.Start())
				return 1;
			std::vector<double> moves;
			std::vector<double> seen;
			for (int m = 0; m < options.warmup + options.moves; m++) {
				const MoveTimes times = run.Move(m % kLocations);
				if (times.ms < 0)
					return 1;
				if (m < options.warmup)
					continue;
				moves.push_back(times.ms);
				seen.push_back(times.SeenMs());
				samples[p].firstAlerts.push_back(AlertSignature(times));
				if (m == 0) {
					samples[p].firstMoves.push_back(times.ms);
					samples[p].firstSeen.push_back(times.SeenMs());
				}
				if (!times.alert.empty()) {
					samples[p].alerts[times.alert]++;
					samples[p].alertMapped.push_back(times.alertMappedMs);
					samples[p].alertPainted.push_back(times.alertPaintedMs);
				}
			}
			samples[p].seen.insert(samples[p].seen.end(), seen.begin(), seen.end());
			samples[p].seenRoundMedians.push_back(ProbeQuantile(seen, 0.5));
			samples[p].moves.insert(samples[p].moves.end(), moves.begin(), moves.end());
			samples[p].roundMedians.push_back(ProbeQuantile(moves, 0.5));
			std::printf("round %2d %s: median %.2f ms, max %.2f ms\n", round,
			            options.programs[p].name.c_str(), ProbeQuantile(moves, 0.5),
			            *std::max_element(moves.begin(), moves.end()));
			std::fflush(stdout);
		}
	}
	Report(options, samples);
	XCloseDisplay(display);
	return 0;
}
