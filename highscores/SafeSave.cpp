// The steps of a save that replaces a file whole.
#include "SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

std::atomic<int> sWriteFault{0};
std::atomic<size_t> sWriteFaultAfter{0};
std::atomic<uint32> sTemporaryCount{0};

std::mutex sTraceLock;
SafeSave::Trace sTrace;

void Step(const char* name)
{
	SafeSave::Trace trace;
	{
		std::lock_guard<std::mutex> hold(sTraceLock);
		trace = sTrace;
	}
	if (trace)
		trace(name);
}

std::string FolderOf(const std::string& path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

status_t Failed(int* error, int value)
{
	if (error != nullptr)
		*error = value;
	return B_ERROR;
}

// A name no other save uses: this process's id and a count, beside the file. O_EXCL makes a
// new file or fails: a link planted under that name is never followed.
int OpenTemporary(const std::string& path, std::string* temporary)
{
	Step("create");
	for (int attempt = 0; attempt < 100; attempt++) {
		*temporary = path + ".tmp-" + std::to_string(::getpid()) + "-"
		             + std::to_string(sTemporaryCount.fetch_add(1));
		// The usual request of a program writing a document; the umask trims it.
		const int fd =
		    ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	errno = EEXIST;
	return -1;
}

// Every byte or the errno of the write that stopped; the seam cuts it short as a full disk
// would, after some bytes went through.
int WriteAll(int fd, const std::string& contents)
{
	Step("write");
	size_t done = 0;
	while (done < contents.size()) {
		size_t chunk = contents.size() - done;
		if (const int fault = sWriteFault.load(); fault != 0) {
			const size_t after = sWriteFaultAfter.load();
			if (done >= after)
				return fault;
			chunk = std::min(chunk, after - done);
		}
		const ssize_t written = ::write(fd, contents.data() + done, chunk);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return written < 0 ? errno : EIO;
		done += size_t(written);
	}
	return 0;
}

// Writes, keeps the old file's mode and syncs, so that the rename never puts in place a file
// whose bytes are not yet on the disk; the errno of the first step that failed.
int FillTemporary(int fd, const std::string& path, const std::string& contents)
{
	if (const int error = WriteAll(fd, contents); error != 0)
		return error;
	struct stat old;
	if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
	    && ::fchmod(fd, old.st_mode & 07777) != 0)
		return errno;
	Step("sync file");
	return ::fsync(fd) == 0 ? 0 : errno;
}

// Some file systems cannot sync a folder (EINVAL); the rename stands all the same.
int SyncFolder(const std::string& folder)
{
	Step("sync folder");
	const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return errno;
	const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
	::close(fd);
	return error;
}

} // namespace

status_t SafeSave::Replace(const std::string& path, const std::string& contents, const Check& check,
                           int* error)
{
	if (path.empty())
		return B_BAD_VALUE;
	// The rename would pass over the file's own permission, which only guards writes into it:
	// a file made read-only is kept as it is, as a write in place would keep it.
	if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
		return Failed(error, errno);
	std::string temporary;
	const int fd = OpenTemporary(path, &temporary);
	if (fd < 0)
		return Failed(error, errno);
	int failure = FillTemporary(fd, path, contents);
	Step("close");
	// A full disk or a network file system may only tell on close.
	if (::close(fd) != 0 && failure == 0)
		failure = errno;
	status_t checked = B_OK;
	if (failure == 0 && check) {
		Step("check");
		checked = check();
	}
	if (failure == 0 && checked == B_OK) {
		Step("rename");
		if (::rename(temporary.c_str(), path.c_str()) != 0)
			failure = errno;
	}
	if (failure != 0 || checked != B_OK) {
		::unlink(temporary.c_str());
		return failure != 0 ? Failed(error, failure) : checked;
	}
	if (const int syncFailure = SyncFolder(FolderOf(path)); syncFailure != 0)
		return Failed(error, syncFailure);
	return B_OK;
}

void SafeSave::SetTrace(Trace trace)
{
	std::lock_guard<std::mutex> hold(sTraceLock);
	sTrace = std::move(trace);
}

void SafeSave::SetWriteFault(int error, size_t afterBytes)
{
	sWriteFaultAfter.store(afterBytes);
	sWriteFault.store(error);
}
