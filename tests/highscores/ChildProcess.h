// A helper program run by a test, with its standard input and output on pipes; every wait on
// it has a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class ChildProcess {
public:
	explicit ChildProcess(const std::vector<std::string>& arguments);
	~ChildProcess();
	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	bool Started() const { return fPid > 0; }
	// One line of its output without the line end; false at the deadline or its end.
	bool ReadLine(std::string* line, std::chrono::milliseconds timeout);
	// All it writes until it ends, or false at the deadline.
	bool ReadToEnd(std::string* output, std::chrono::milliseconds timeout);
	bool Write(const std::string& bytes);
	void Kill();
	// Until it has stopped itself (SIGSTOP), or false at the deadline or its end.
	bool WaitStopped(std::chrono::milliseconds timeout);
	// Lets a stopped process go on (SIGCONT).
	void Continue();
	// Its exit status, or -1 when it was ended by a signal; -2 when it did not end in time.
	int Wait(std::chrono::milliseconds timeout);

private:
	bool ReadSome(std::chrono::steady_clock::time_point deadline);

	pid_t fPid = -1;
	int fInput = -1;
	int fOutput = -1;
	bool fEnded = false;
	std::string fPending;
};
