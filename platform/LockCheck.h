// Where the kit relies on the caller holding a looper's lock: debug builds stop when it does not.
#pragma once

class BLooper;

namespace kit {

// Stops the program in a debug build, naming the call, when the calling thread may not touch
// the looper's state: it neither holds the lock nor runs the looper's loop, and the loop is
// under way. Before Run() and after the loop, the looper is nobody else's. No looper (a view
// not in a window) passes.
void CheckLocked(const BLooper* looper, const char* call);

} // namespace kit
