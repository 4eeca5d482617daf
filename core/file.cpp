// File wrappers over the platform layer.
#include "core/file.h"
#include "core/file_internal.h"

#include <cstring>

// Passes file work to the platform layer and folds its errors into plain results: a failed read,
// write or size query answers 0. The write paths also keep the read-ahead window true to the file:
// FileWrite and FileClose drop it, while FileWriteAt patches it with the bytes written. FileCreate
// tries a second time only when the folder was missing and could be created.
FileHandle FileCreate(PathSpec& spec) {
  const char* full = PathGetFullName(spec);
  FileHandle f = OsFileOpen(full, OS_ACCESS_RW, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  if (f == FILE_INVALID && OsLastError() == OS_ERR_PATH_NOT_FOUND && PathCreateFolder(spec))
    f = OsFileOpen(PathGetFullName(spec), OS_ACCESS_RW, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  return f;
}

FileHandle FileOpen(PathSpec& spec, int16_t mode) {
  return OsFileOpen(PathGetFullName(spec), mode == 1 ? OS_ACCESS_READ : OS_ACCESS_RW, OS_SHARE_READ,
                    OS_OPEN_EXISTING);
}

int32_t FileRead(FileHandle f, void* buf, int32_t n) {
  int32_t r = OsFileRead(f, buf, n);
  return r < 0 ? 0 : r;
}

int32_t FileWrite(FileHandle f, const void* buf, int32_t n) {
  // This write goes to the current file position, which is not known here, so the window is
  // dropped instead of patched.
  FileDropReadAhead(f);
  int32_t r = OsFileWrite(f, buf, n);
  return r < 0 ? 0 : r;
}

int32_t FileWriteAt(FileHandle f, uint32_t offset, const void* buf, int32_t n) {
  int32_t r = OsFileWriteAt(f, offset, buf, n);
  // Only what reached the file is copied: a write cut short leaves the rest as it was.
  if (r > 0) FilePatchReadAhead(f, offset, buf, r);
  return r < 0 ? 0 : r;
}

bool FileSeek(FileHandle f, uint32_t offset) {
  return OsFileSeek(f, offset);
}

bool FileFlush(FileHandle f) {
  return OsFileFlush(f);
}

void FileClose(FileHandle f) {
  FileDropReadAhead(f);
  OsFileClose(f);
}

int32_t FileGetSize(FileHandle f) {
  int64_t n = OsFileSize(f);
  // A size above 2,147,483,647 answers 0, just like an error.
  return n < 0 || n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

int32_t FileWriteText(FileHandle f, const char* text) {
  if (f == FILE_INVALID || !text) return 0;
  return FileWrite(f, text, static_cast<int32_t>(std::strlen(text)));
}

int32_t FileWriteTextCrlf(FileHandle f, const char* text) {
  if (f == FILE_INVALID || !text) return 0;
  int32_t written = 0;
  const char* run = text;
  for (const char* p = text;; ++p) {
    // Only a carriage return without a line feed behind it is replaced: "a\rb" writes 4 bytes,
    // while "\r\n" and a lone "\n" pass unchanged.
    if (*p == 0 || (*p == '\r' && p[1] != '\n')) {
      written += FileWrite(f, run, static_cast<int32_t>(p - run));
      if (*p == 0) break;
      written += FileWrite(f, "\r\n", 2);
      run = p + 1;
    }
  }
  return written;
}

int16_t FileExists(PathSpec& spec) {
  return OsPathExists(PathGetFullName(spec)) ? 1 : 0;
}

int16_t FileCanOpen(PathSpec& spec) {
  // Sharing with nobody makes this fail while another handle to the file is open.
  FileHandle f = OsFileOpen(PathGetFullName(spec), OS_ACCESS_READ, OS_SHARE_NONE, OS_OPEN_EXISTING);
  if (f == FILE_INVALID) return 0;
  OsFileClose(f);
  return 1;
}

int16_t FileDeleteIfExists(PathSpec& spec) {
  const char* full = PathGetFullName(spec);
  return OsPathExists(full) && OsFileDelete(full) ? 1 : 0;
}

int16_t FileCopy(PathSpec& dest, PathSpec& src) {
  char from[sizeof gPathBuf];
  // The source name is copied out before the next PathGetFullName call can overwrite it.
  std::strcpy(from, PathGetFullName(src));
  return OsFileCopy(PathGetFullName(dest), from) ? 0 : 1;
}

int32_t FileGetSizeByPath(PathSpec& spec) {
  int64_t n = OsPathSize(PathGetFullName(spec));
  return n < 0 || n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

int32_t FileCountEntries(const char* folder) {
  OsFindEntry e;
  OsFind h = OsFindFirst(folder, "*.*", e);
  if (!h) return 0;
  int32_t n = 0;
  do
    ++n;
  while (OsFindNext(h, e));
  OsFindClose(h);
  return n;
}
