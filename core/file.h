// Thin wrappers over the system's file calls that the rest of the program uses. They report
// failure only by their results; callers turn failures into message codes.
#pragma once

#include "core/path.h"
#include "platform/os_file.h"

#include <cstdint>

using FileHandle = OsFile; // FILE_INVALID on failure
constexpr FileHandle FILE_INVALID = OS_FILE_INVALID;

// Creates or truncates for reading and writing, shared with nobody; a missing folder is
// created (one level) and the creation tried once more.
FileHandle FileCreate(PathSpec& spec);
// mode 1 reading only, else reading and writing; others may read meanwhile but not write.
// OsLastError() then tells a sharing violation apart.
FileHandle FileOpen(PathSpec& spec, int16_t mode);
int32_t FileRead(FileHandle f, void* buf, int32_t n);
// Reads n bytes at offset without moving the file position; the bytes read (0 on error).
// Reads that walk forward through a file are served from a read-ahead window, so a walk over
// thousands of records costs a few large reads; a write or close of the file drops it. A
// read of bytes the last direct read already brought is copied from memory too.
int32_t FileReadAt(FileHandle f, uint32_t offset, void* buf, int32_t n);
int32_t FileWrite(FileHandle f, const void* buf, int32_t n); // 0 on failure
// Writes n bytes at offset without moving the file position (one call, no seek); 0 on failure.
int32_t FileWriteAt(FileHandle f, uint32_t offset, const void* buf, int32_t n);
bool FileSeek(FileHandle f, uint32_t offset);
bool FileFlush(FileHandle f); // writes the buffers through to the disk; false on failure
void FileClose(FileHandle f);
int32_t FileGetSize(FileHandle f); // 0 on error
int32_t FileWriteText(FileHandle f, const char* text);
int32_t FileWriteTextCrlf(FileHandle f, const char* text);
int16_t FileExists(PathSpec& spec);
int16_t FileCanOpen(PathSpec& spec);
int16_t FileDeleteIfExists(PathSpec& spec);
int16_t FileCopy(PathSpec& dest, PathSpec& src); // 0 copied, 1 failed
int32_t FileGetSizeByPath(PathSpec& spec);
// Entries a search for every name finds, "." and ".." included; 0 when it cannot search.
int32_t FileCountEntries(const char* folder);

// out = "Last update: January 5, 2024 12:30 AM" from the file's last-write time in local time;
// an empty text when the file cannot be opened. out holds FILE_UPDATE_TEXT_MAX + 1.
constexpr int FILE_UPDATE_TEXT_MAX = 127;
void FileLastUpdateText(PathSpec& spec, char* out);
// The display name of a program file: the known word processor (string 1114) or web browser
// (string 1115) whose program file is the path's file name, ignoring case; else the path's name
// with initial capitals. 0 when the path has no name or names no executable program (on Linux
// a program carries no "exe" extension: the path must name an executable file, and a bare
// name is looked for in the folders of PATH). out holds PATH_PART_MAX + 1.
int16_t FileGetAppName(char* out, const char* programPath);
// 0 with the display name of a known program (browsers first, then word processors), or 1
// with "Undefined" for an empty path, a path without a name, a file that is not an executable
// program, or a program in neither list. The caller's path is left as it is. out holds
// PATH_PART_MAX + 1.
int16_t FileGetAppNameOrUndefined(const char* programPath, char* out);
// Free bytes on the file system that holds folder (null or empty: the program folder); a full
// disk answers 0. On Linux a folder names the file system, as there are no drive letters.
// 99,999,000 when the folder cannot be found.
int64_t FileGetDiskFree(const char* folder);
