// Spawning the helper and talking to it through pipes, with deadlines.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Starts a helper program with its standard input and output on pipes, then lets a test write to
// it, read its lines, and stop, continue, kill or reap it. The read methods and Wait share
// fPending, so output that arrives while one of them waits is kept for the next read. Once the
// process is reaped fEnded is set, and from then on no signal is sent to its number, which the
// system may reuse.
extern char** environ;

namespace {

// Never negative, because poll takes a negative timeout as waiting for ever; 2.7 ms left gives 2,
// a passed deadline gives 0.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
	const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
	    deadline - std::chrono::steady_clock::now());
	return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
{
	int input[2], output[2];
	if (::pipe2(input, O_CLOEXEC) != 0)
		return;
	if (::pipe2(output, O_CLOEXEC) != 0) {
		::close(input[0]);
		::close(input[1]);
		return;
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// The copies made by dup2 lose the close-on-exec flag, so the child keeps just these two ends
	// of the pipes.
	posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
	posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	if (posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
		fPid = -1;
	// The child's ends are closed here as well: with output[1] still open in this process, reading
	// fOutput would never reach end of file.
	posix_spawn_file_actions_destroy(&actions);
	::close(input[0]);
	::close(output[1]);
	fInput = input[1];
	fOutput = output[0];
}

ChildProcess::~ChildProcess()
{
	// Killing alone would leave a zombie; the wait reaps it, for up to ten seconds.
	if (fPid > 0 && !fEnded) {
		Kill();
		Wait(std::chrono::seconds(10));
	}
	if (fInput >= 0)
		::close(fInput);
	if (fOutput >= 0)
		::close(fOutput);
}

bool ChildProcess::ReadSome(std::chrono::steady_clock::time_point deadline)
{
	pollfd ready{fOutput, POLLIN, 0};
	const int polled = ::poll(&ready, 1, RemainingMs(deadline));
	if (polled <= 0)
		return false;
	char buffer[4096];
	const ssize_t got = ::read(fOutput, buffer, sizeof(buffer));
	if (got <= 0)
		return false;
	fPending.append(buffer, size_t(got));
	return true;
}

bool ChildProcess::ReadLine(std::string* line, std::chrono::milliseconds timeout)
{
	const auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;) {
		// Kept text is searched before reading: if "a\nb\n" arrives at once, the second call
		// returns "b" without touching the pipe.
		if (const size_t end = fPending.find('\n'); end != std::string::npos) {
			*line = fPending.substr(0, end);
			fPending.erase(0, end + 1);
			return true;
		}
		if (!ReadSome(deadline))
			return false;
	}
}

bool ChildProcess::ReadToEnd(std::string* output, std::chrono::milliseconds timeout)
{
	const auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;) {
		pollfd ready{fOutput, POLLIN, 0};
		// On a timeout the text read so far stays in fPending for a later call.
		if (::poll(&ready, 1, RemainingMs(deadline)) <= 0)
			return false;
		char buffer[4096];
		const ssize_t got = ::read(fOutput, buffer, sizeof(buffer));
		if (got < 0)
			return false;
		if (got == 0)
			break;
		fPending.append(buffer, size_t(got));
	}
	*output = std::move(fPending);
	fPending.clear();
	return true;
}

bool ChildProcess::Write(const std::string& bytes)
{
	return ::write(fInput, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

void ChildProcess::Kill()
{
	if (fPid > 0 && !fEnded)
		::kill(fPid, SIGKILL);
}

bool ChildProcess::WaitStopped(std::chrono::milliseconds timeout)
{
	if (fPid <= 0 || fEnded)
		return false;
	const auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;) {
		int status = 0;
		const pid_t done = ::waitpid(fPid, &status, WUNTRACED | WNOHANG);
		if (done == fPid && WIFSTOPPED(status))
			return true;
		// Any other status means the process has ended and this call has reaped it.
		if (done == fPid) {
			fEnded = true;
			return false;
		}
		if ((done < 0 && errno != EINTR) || RemainingMs(deadline) == 0)
			return false;
		// Nothing tells of the stop but the wait itself; it is asked again every 2 ms.
		::poll(nullptr, 0, 2);
	}
}

void ChildProcess::Continue()
{
	if (fPid > 0 && !fEnded)
		::kill(fPid, SIGCONT);
}

// Returns the exit code, -1 if a signal ended the process, or -2 if it could not be reaped in
// time.
int ChildProcess::Wait(std::chrono::milliseconds timeout)
{
	if (fPid <= 0)
		return -2;
	// A process that ends closes its output; a pidfd would do too, but not on every kernel.
	const auto deadline = std::chrono::steady_clock::now() + timeout;
	int status = 0;
	bool outputClosed = false;
	for (;;) {
		const pid_t done = ::waitpid(fPid, &status, WNOHANG);
		if (done == fPid)
			break;
		if (done < 0 && errno != EINTR)
			return -2;
		if (RemainingMs(deadline) == 0)
			return -2;
		// Its output is read meanwhile, so that it never blocks on a full pipe; once that is
		// closed, the check comes back every few milliseconds until the deadline.
		pollfd ready{fOutput, POLLIN, 0};
		if (fOutput >= 0 && ::poll(&ready, 1, 5) > 0) {
			char buffer[4096];
			const ssize_t got = ::read(fOutput, buffer, sizeof(buffer));
			if (got > 0)
				fPending.append(buffer, size_t(got));
			else
				outputClosed = true;
		}
		// At end of file poll returns at once, so without this pause the loop would spin.
		if (outputClosed)
			::poll(nullptr, 0, 2);
	}
	fEnded = true;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
