/*
 * Turns a command line into runnable programs, starts and ends each one as a process group, and
 * adds small helpers for timing, statistics and X window queries. ParseProbeArguments builds the
 * null-ended argument vectors that SpawnProbeProgram passes on, and the pid it returns is what
 * EndProbeProgram needs, since it doubles as the group id. The vectors point into argv, which must
 * therefore outlive them. The remaining functions share no state.
 */
#include "ProbeProgram.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// How long a program may take to end on SIGTERM before it is killed.
constexpr int kEndMillis = 5000;

bool SetFlag(const char* name, const char* value, const std::vector<ProbeFlag>& flags)
{
	for (const ProbeFlag& flag : flags) {
		if (std::strcmp(name, flag.name) == 0) {
			*flag.value = std::atoi(value);
			return true;
		}
	}
	return false;
}

} // namespace

bool ParseProbeArguments(int argc, char** argv, const std::vector<ProbeFlag>& flags,
                         std::vector<ProbeProgram>* programs)
{
	int i = 1;
	for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2)
		if (!SetFlag(argv[i], argv[i + 1], flags))
			return false;
	ProbeProgram program;
	// The pass at i == argc acts as a closing "::", so the last program is stored like the others.
	// "A cmd x :: B run" gives the commands cmd, x, null and run, null.
	for (; i <= argc; i++) {
		if (i == argc || std::strcmp(argv[i], "::") == 0) {
			if (program.name.empty() || program.command.empty())
				return false;
			program.command.push_back(nullptr);
			programs->push_back(program);
			program = ProbeProgram();
		} else if (program.name.empty()) {
			program.name = argv[i];
		} else {
			program.command.push_back(argv[i]);
		}
	}
	return !programs->empty();
}

pid_t SpawnProbeProgram(const ProbeProgram& program)
{
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
	posix_spawnattr_setpgroup(&attributes, 0);
	pid_t child = 0;
	const int spawned = posix_spawnp(&child, program.command[0], nullptr, &attributes,
	                                 program.command.data(), environ);
	posix_spawnattr_destroy(&attributes);
	if (spawned == 0)
		return child;
	std::fprintf(stderr, "cannot start %s: %s\n", program.command[0], std::strerror(spawned));
	return 0;
}

// The pid must come from a successful spawn: with 0, kill would address the caller's own group.
void EndProbeProgram(pid_t child)
{
	const int fd = int(syscall(SYS_pidfd_open, child, 0));
	kill(-child, SIGTERM);
	if (fd >= 0) {
		// A pidfd turns readable when its process ends, so 0 from poll means the leader outlived
		// the wait.
		pollfd exited{fd, POLLIN, 0};
		if (poll(&exited, 1, kEndMillis) == 0)
			kill(-child, SIGKILL);
		close(fd);
	}
	int status = 0;
	waitpid(child, &status, 0);
	kill(-child, SIGKILL);
}

double ProbeMillis(ProbeClock::duration d)
{
	return std::chrono::duration<double, std::milli>(d).count();
}

double ProbeQuantile(std::vector<double> values, double q)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	const double at = q * double(values.size() - 1);
	const size_t low = size_t(std::floor(at));
	// At q = 1 low is already the last index, and the clamp keeps high from passing it. For 10,
	// 20, 40 and q = 0.75, at is 1.5 and the result 20 + 20 * 0.5 = 30.
	const size_t high = std::min(low + 1, values.size() - 1);
	return values[low] + (values[high] - values[low]) * (at - double(low));
}

int IgnoreXErrors(Display*, XErrorEvent*)
{
	return 0;
}

std::string NetWmName(Display* display, Window window, Atom netWmName, Atom utf8)
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char* data = nullptr;
	std::string title;
	// The length counts 32-bit units, so at most 4096 bytes of a title are read.
	if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
	                       &after, &data)
	        == Success
	    && data != nullptr && type == utf8)
		title.assign(reinterpret_cast<char*>(data), count);
	if (data != nullptr)
		XFree(data);
	return title;
}

bool Viewable(Display* display, Window window)
{
	XWindowAttributes attributes;
	return XGetWindowAttributes(display, window, &attributes) != 0
	       && attributes.map_state == IsViewable;
}
