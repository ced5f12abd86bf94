// What the X probes share: the programs named on their command line, each started in a process
// group of its own and ended with everything it started, and a few questions to the X server.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

using ProbeClock = std::chrono::steady_clock;

struct ProbeProgram {
	std::string name;           // the title or label given before the command
	std::vector<char*> command; // null-terminated
};

// A value option of a probe: "--rounds 5" sets *value to 5.
struct ProbeFlag {
	const char* name;
	int* value;
};

// The flags, then NAME PROGRAM [ARGS...] [:: NAME PROGRAM ...]. False on an unknown flag or a
// program without a name or a command, and without any program.
bool ParseProbeArguments(int argc, char** argv, const std::vector<ProbeFlag>& flags,
                         std::vector<ProbeProgram>* programs);

// The child's pid, the leader of a new group, so that ending it also ends what a wrapper (perf,
// strace) started; 0 when it could not be started, said on stderr.
pid_t SpawnProbeProgram(const ProbeProgram& program);

// SIGTERM to the whole group first, so that a wrapper can finish its own work; SIGKILL to what
// is left after a while. Nothing of the run outlives it.
void EndProbeProgram(pid_t child);

double ProbeMillis(ProbeClock::duration d);

// The q-quantile, interpolated between neighbours; 0 without values.
double ProbeQuantile(std::vector<double> values, double q);

// Windows of other clients may vanish between an event and a query; that is no error here.
int IgnoreXErrors(Display*, XErrorEvent*);

// The window's _NET_WM_NAME (the atoms of that name and of UTF8_STRING, interned once by the
// caller), or "".
std::string NetWmName(Display* display, Window window, Atom netWmName, Atom utf8);

bool Viewable(Display* display, Window window);
