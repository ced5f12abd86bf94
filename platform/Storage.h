// Directories and the user's settings folder.
#pragma once

#include <string>

#include "SupportDefs.h"

// Creates the directory and every missing parent; an existing directory is fine.
status_t create_directory(const char* path, uint32 mode);

// The user's settings folder by the XDG rules: $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config. The base folder is created (mode 0700) when missing.
status_t find_settings_directory(std::string* path);
