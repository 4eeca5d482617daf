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
int32_t FileWrite(FileHandle f, const void* buf, int32_t n); // 0 on failure
bool FileSeek(FileHandle f, uint32_t offset);
void FileFlush(FileHandle f);
void FileClose(FileHandle f);
int32_t FileGetSize(FileHandle f); // 0 on error
int32_t FileWriteText(FileHandle f, const char* text);
int32_t FileWriteTextCrlf(FileHandle f, const char* text);
int16_t FileExists(PathSpec& spec);
int16_t FileCanOpen(PathSpec& spec);
int16_t FileDeleteIfExists(PathSpec& spec);
int16_t FileCopy(PathSpec& dest, PathSpec& src); // 0 copied, 1 failed
int32_t FileGetSizeByPath(PathSpec& spec);
int32_t FileCountEntries(const char* folder);
