// The looper lock: recursive, and able to refuse everybody once its looper is gone.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "SupportDefs.h"

namespace kit {

class RecursiveLock {
public:
	// False once the lock is closed; the caller then holds nothing.
	bool Lock();
	void Unlock();
	// Gives up every hold of the calling thread and answers how many it had.
	int32 UnlockAll();
	bool IsLockedByCaller() const;
	int32 CountLocks() const;
	// Refuses every later Lock(); those waiting wake up and fail.
	void Close();

private:
	mutable std::mutex fMutex;
	std::condition_variable fCondition;
	std::thread::id fOwner;
	int32 fCount = 0;
	bool fClosed = false;
};

} // namespace kit
