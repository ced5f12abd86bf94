// Directories, the settings folder, safe saves and bounded reads.
#include "Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<int> sWriteFault{0};
std::atomic<size_t> sWriteFaultAfter{0};
std::atomic<uint32> sTemporaryCount{0};

std::mutex sTraceLock;
SaveTrace sTrace;

void Step(const char* name)
{
	SaveTrace trace;
	{
		std::lock_guard<std::mutex> hold(sTraceLock);
		trace = sTrace;
	}
	if (trace)
		trace(name);
}

bool IsDirectory(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

status_t MakeOne(const std::string& path, uint32 mode)
{
	if (mkdir(path.c_str(), mode_t(mode)) == 0 || (errno == EEXIST && IsDirectory(path)))
		return B_OK;
	return errno == ENOENT ? B_ENTRY_NOT_FOUND : B_ERROR;
}

std::string FolderOf(const std::string& path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

// Keeps the errno of the failed step for the caller.
status_t Failed(int* error, int value)
{
	if (error != nullptr)
		*error = value;
	return B_ERROR;
}

// Every byte or the errno of the write that stopped; the test seam cuts it short like a full
// disk would, after some bytes went through.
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

constexpr const char* kTemporaryMark = ".tmp-";

std::string BaseName(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The id of the process that made this temporary file of the base name, or 0 when the name is
// not one of them.
pid_t TemporaryOwner(const std::string& entry, const std::string& base)
{
	const std::string prefix = base + kTemporaryMark;
	if (entry.compare(0, prefix.size(), prefix) != 0)
		return 0;
	const char* digits = entry.c_str() + prefix.size();
	char* end = nullptr;
	const long pid = std::strtol(digits, &end, 10);
	return end != digits && *end == '-' && pid > 0 ? pid_t(pid) : 0;
}

// A name no other save uses: this process's id and a count, beside the file. O_EXCL makes a
// new file or fails: a link planted under that name is never followed.
int OpenTemporary(const std::string& path, std::string* temporary)
{
	Step("create");
	for (int attempt = 0; attempt < 100; attempt++) {
		*temporary = path + kTemporaryMark + std::to_string(::getpid()) + "-"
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

// The variable when it holds an absolute path, else the fallback below $HOME; relative
// values are to be ignored, as the rules ask.
status_t FindXdgDirectory(const char* variable, const char* belowHome, std::string* path)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	const char* value = std::getenv(variable);
	std::string base;
	if (value != nullptr && value[0] == '/') {
		base = value;
	} else {
		const char* home = std::getenv("HOME");
		if (home == nullptr || home[0] != '/')
			return B_ENTRY_NOT_FOUND;
		base = std::string(home) + belowHome;
	}
	if (status_t status = create_directory(base.c_str(), 0700); status != B_OK)
		return status;
	*path = base;
	return B_OK;
}

} // namespace

status_t create_directory(const char* path, uint32 mode)
{
	if (path == nullptr || *path == '\0')
		return B_BAD_VALUE;
	const std::string full(path);
	for (size_t at = full.find('/', 1); at != std::string::npos; at = full.find('/', at + 1)) {
		if (status_t status = MakeOne(full.substr(0, at), mode); status != B_OK)
			return status;
	}
	return full.back() == '/' ? B_OK : MakeOne(full, mode);
}

status_t find_settings_directory(std::string* path)
{
	return FindXdgDirectory("XDG_CONFIG_HOME", "/.config", path);
}

status_t find_state_directory(std::string* path)
{
	return FindXdgDirectory("XDG_STATE_HOME", "/.local/state", path);
}

status_t save_file_safely(const char* path, const std::string& contents, int* error)
{
	return save_file_safely(path, contents, SaveCheck(), error);
}

status_t save_file_safely(const char* path, const std::string& contents, const SaveCheck& check,
                          int* error)
{
	if (path == nullptr || *path == '\0')
		return B_BAD_VALUE;
	// The rename would pass over the file's own permission, which only guards writes into it:
	// a file made read-only is kept as it is, as a write in place would keep it.
	if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0 && errno != ENOENT)
		return Failed(error, errno);
	const std::string target(path);
	std::string temporary;
	const int fd = OpenTemporary(target, &temporary);
	if (fd < 0)
		return Failed(error, errno);
	int failure = FillTemporary(fd, target, contents);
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
		if (::rename(temporary.c_str(), path) != 0)
			failure = errno;
	}
	if (failure != 0 || checked != B_OK) {
		::unlink(temporary.c_str());
		return failure != 0 ? Failed(error, failure) : checked;
	}
	if (const int syncFailure = SyncFolder(FolderOf(target)); syncFailure != 0)
		return Failed(error, syncFailure);
	return B_OK;
}

int32 remove_abandoned_saves(const char* path)
{
	if (path == nullptr || *path == '\0')
		return 0;
	const std::string target(path);
	const std::string folder = FolderOf(target);
	const std::string base = BaseName(target);
	DIR* directory = ::opendir(folder.c_str());
	if (directory == nullptr)
		return 0;
	int32 removed = 0;
	while (const dirent* entry = ::readdir(directory)) {
		const pid_t owner = TemporaryOwner(entry->d_name, base);
		if (owner == 0 || ::kill(owner, 0) == 0 || errno != ESRCH)
			continue;
		if (::unlink((folder + "/" + entry->d_name).c_str()) == 0)
			removed++;
	}
	::closedir(directory);
	return removed;
}

status_t read_regular_file(const char* path, size_t limit, std::string* contents, int* error)
{
	if (path == nullptr || contents == nullptr)
		return B_BAD_VALUE;
	// Non-blocking, so that opening a FIFO does not wait for a writer.
	const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT ? B_ENTRY_NOT_FOUND : Failed(error, errno);
	struct stat info;
	status_t status = B_OK;
	if (::fstat(fd, &info) != 0)
		status = Failed(error, errno);
	else if (!S_ISREG(info.st_mode))
		status = B_BAD_TYPE;
	else if (uint64(info.st_size) > limit)
		status = B_BAD_VALUE;

	std::string bytes;
	char buffer[1 << 16];
	// The size may change while reading; the limit holds for what is read.
	while (status == B_OK) {
		const ssize_t got = ::read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			status = Failed(error, errno);
		else if (got == 0)
			break;
		else if (bytes.size() + size_t(got) > limit)
			status = B_BAD_VALUE;
		else
			bytes.append(buffer, size_t(got));
	}
	::close(fd);
	if (status == B_OK)
		*contents = std::move(bytes);
	return status;
}

void set_save_write_fault(int error, size_t afterBytes)
{
	sWriteFaultAfter.store(afterBytes);
	sWriteFault.store(error);
}

void set_save_trace(SaveTrace trace)
{
	std::lock_guard<std::mutex> hold(sTraceLock);
	sTrace = std::move(trace);
}
