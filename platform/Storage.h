// Directories, the user's settings and state folders, and files that must not be lost or trusted
// blindly.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "SupportDefs.h"

// Creates the directory and every missing parent; an existing directory is fine.
status_t create_directory(const char* path, uint32 mode);

// The user's settings folder by the XDG rules: $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config. The base folder is created (mode 0700) when missing.
status_t find_settings_directory(std::string* path);

// The user's state folder by the XDG rules, for what a program keeps between runs that is
// neither settings nor a document: $XDG_STATE_HOME when it is an absolute path, else
// $HOME/.local/state. The base folder is created (mode 0700) when missing.
status_t find_state_directory(std::string* path);

// Replaces the file's contents so that a crash, a kill or a full disk at any moment leaves
// either the old file or the new one, whole: the bytes go to a new file in the same folder,
// which is synced and renamed over the old one, and the folder is synced. A new file gets
// mode 0664 less the umask; an existing one keeps its mode. A file this process may not write
// (read-only) is not replaced: EACCES. On failure the old file is left as it was and *error
// (when given) holds the errno that stopped the save.
status_t save_file_safely(const char* path, const std::string& contents, int* error = nullptr);

// The same, with a check run once the new file is whole and synced, just before the rename:
// anything but B_OK abandons the save with that status and leaves the old file. The new file
// is made with O_EXCL, so never through a link planted under its name.
using SaveCheck = std::function<status_t()>;
status_t save_file_safely(const char* path, const std::string& contents, const SaveCheck& check,
                          int* error);

// Removes what saves of this file left when their process was killed in mid-save: the
// temporary files of processes that are gone. Those of a live process may be in use and stay.
// Answers how many went.
int32 remove_abandoned_saves(const char* path);

// Reads a whole regular file of at most limit bytes without ever blocking on it: a FIFO, a
// device or a folder in its place answers B_BAD_TYPE, a larger file B_BAD_VALUE, a missing one
// B_ENTRY_NOT_FOUND, any other failure B_ERROR (with the errno in *error when given).
status_t read_regular_file(const char* path, size_t limit, std::string* contents,
                           int* error = nullptr);

// Test seam: from now on every write of save_file_safely fails with the errno once the new
// file holds afterBytes bytes, as a full disk does. 0 turns it off.
void set_save_write_fault(int error, size_t afterBytes = 0);

// Test seam: each step's name as a save takes it ("create", "write", "sync file", "close",
// "check", "rename", "sync folder"). Null turns it off.
using SaveTrace = std::function<void(const char* step)>;
void set_save_trace(SaveTrace trace);
