// Replacing a file whole, so that no fault leaves it cut short and no stale copy wins.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "SupportDefs.h"

// The bytes go to a new file beside the target (made with O_EXCL, so never through a link),
// which is written, given the old file's mode, synced and closed; then the caller's check runs,
// the new file is renamed over the target and the folder is synced. A crash, a kill or a full
// disk at any moment leaves either the old file or the new one, whole, and a check that fails
// leaves the old one. The new file's name is the target's with ".tmp-<pid>-<n>" after it, the
// form remove_abandoned_saves() clears away.
class SafeSave {
public:
	// Runs just before the rename; anything but B_OK abandons the save with that status.
	using Check = std::function<status_t()>;

	// B_OK, the check's status, or B_ERROR with the errno of the failed step in *error. A file
	// this process may not write (read-only) is not replaced: EACCES.
	static status_t Replace(const std::string& path, const std::string& contents,
	                        const Check& check, int* error);

	// Test seam: each step's name as it is taken ("create", "write", "sync file", "close",
	// "check", "rename", "sync folder"). Null turns it off.
	using Trace = std::function<void(const char* step)>;
	static void SetTrace(Trace trace);
	// Test seam: from now on every write fails with the errno once the new file holds
	// afterBytes bytes, as a full disk does. 0 turns it off.
	static void SetWriteFault(int error, size_t afterBytes = 0);
};
