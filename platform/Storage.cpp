// Directories and the settings folder.
#include "Storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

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
	if (path == nullptr)
		return B_BAD_VALUE;
	const char* config = std::getenv("XDG_CONFIG_HOME");
	std::string base;
	if (config != nullptr && config[0] == '/') {
		base = config;
	} else {
		const char* home = std::getenv("HOME");
		if (home == nullptr || home[0] != '/')
			return B_ENTRY_NOT_FOUND;
		base = std::string(home) + "/.config";
	}
	if (status_t status = create_directory(base.c_str(), 0700); status != B_OK)
		return status;
	*path = base;
	return B_OK;
}
