// Kernel file services: open with share modes, read, write, seek, folders, searches, times,
// free space. Paths are the system's own bytes (UTF-8 on Linux) and pass through unchanged,
// so every name the system gives opens the same file again; a name is turned into
// Windows-1252 only to be shown (OsNameForDisplay). Share modes hold across processes and across
// two opens in one process, through open-file-description locks on bytes far past any real data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using OsFile = int32_t; // a file descriptor; OS_FILE_INVALID means failure
constexpr OsFile OS_FILE_INVALID = -1;

enum OsAccess : uint8_t { OS_ACCESS_READ = 1, OS_ACCESS_WRITE = 2, OS_ACCESS_RW = 3 };
// What the opener allows others to do meanwhile.
enum OsShare : uint8_t {
  OS_SHARE_NONE = 0,
  OS_SHARE_READ = 1,
  OS_SHARE_WRITE = 2,
  OS_SHARE_ALL = 3
};
enum OsDisposition : uint8_t {
  OS_OPEN_EXISTING, // fails when the file is absent
  OS_CREATE_ALWAYS, // creates or truncates
  OS_CREATE_NEW,    // fails when the file exists
};

enum OsError : uint8_t {
  OS_ERR_NONE,
  OS_ERR_NOT_FOUND,
  OS_ERR_PATH_NOT_FOUND, // a folder on the way is missing
  OS_ERR_SHARING,        // another open holds the file in a way this one may not share
  OS_ERR_ACCESS,
  OS_ERR_EXISTS,
  OS_ERR_DISK_FULL,
  OS_ERR_OTHER,
};

OsFile OsFileOpen(std::string_view path, OsAccess access, OsShare share, OsDisposition disp);
OsError OsLastError(); // of the last call of this layer that failed
void OsFileClose(OsFile f);
int32_t OsFileRead(OsFile f, void* buf, int32_t n);        // bytes read, -1 on error
int32_t OsFileWrite(OsFile f, const void* buf, int32_t n); // bytes written, -1 on error
bool OsFileSeek(OsFile f, int64_t offset);                 // from the start
int64_t OsFileSize(OsFile f);                              // -1 on error
bool OsFileFlush(OsFile f);
bool OsFileTruncate(OsFile f, int64_t size);
int64_t OsFileLastWriteTime(OsFile f); // seconds since 1970 (UTC), -1 on error
// Reads at offset without moving the file position: one system call for a whole record.
int32_t OsFileReadAt(OsFile f, int64_t offset, void* buf, int32_t n); // bytes read, -1 on error
// Writes at offset without moving the file position, in one system call where the system
// takes it whole; as OsFileWrite otherwise (bytes written, -1 on error).
int32_t OsFileWriteAt(OsFile f, int64_t offset, const void* buf, int32_t n);

// A read-only view of a whole open file, mapped into memory (the file stays open beside it).
// An empty file gives an empty view with no data. The view must not outlive the file's
// unchanged length: a file cut short by another program meanwhile is not protected against.
struct OsFileView {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};
bool OsFileMapView(OsFile f, OsFileView& view); // false (view empty) when it cannot be mapped
void OsFileUnmapView(OsFileView& view);         // empties the view

bool OsPathExists(std::string_view path); // attributes can be read
bool OsIsFolder(std::string_view path);
int64_t OsPathSize(std::string_view path);          // -1 when it cannot be read
int64_t OsPathLastWriteTime(std::string_view path); // -1 when it cannot be read
bool OsFileDelete(std::string_view path);
bool OsFileCopy(std::string_view dest, std::string_view src); // overwrites dest
bool OsFileRename(std::string_view from, std::string_view to);
// The path names the open file f itself (the same device and inode: another spelling, a
// symbolic link or a hard link); false when the path names nothing.
bool OsFileIsPath(OsFile f, std::string_view path);
bool OsMakeFolder(std::string_view path); // one level: the parent must exist
// Free bytes of the file system holding path; 0 when it cannot be told.
uint64_t OsDiskFree(std::string_view path);

// Tests: make writes fail as on a full disk after `bytes` more bytes (-1 switches it off).
void OsSimulateDiskFull(int64_t bytes);
// The read and seek calls, the bytes written and the changes made so far on any file through
// this layer: tests hold the store to its costs with them, and bytes kept from an earlier read
// are known to be current while the changes stay the same.
struct OsFileCallCounts {
  int64_t reads = 0;
  int64_t seeks = 0;
  int64_t bytesWritten = 0;
  int64_t changes = 0; // writes and truncations, to any file: what was read before may be old
};
OsFileCallCounts OsFileGetCallCounts();

// Searching a folder with a pattern of '*' and '?' (case-insensitive, as users expect).
struct OsFindEntry {
  std::string name; // the system's bytes; OsNameForDisplay for the screen
  bool isFolder = false;
  int64_t size = 0;
  int64_t lastWrite = 0;
};
using OsFind = int32_t; // search handle; 0 means none found or failure
OsFind OsFindFirst(std::string_view folder, std::string_view pattern, OsFindEntry& out);
bool OsFindNext(OsFind h, OsFindEntry& out);
void OsFindClose(OsFind h);

// Texts at the edge: Windows-1252 inside the program, UTF-8 outside.
std::string OsToUtf8(std::string_view cp1252);
std::string OsFromUtf8(std::string_view utf8); // unmappable characters become '?'
// True when every byte belongs to a well-formed UTF-8 character (plain ASCII included).
bool OsIsUtf8(std::string_view s);
// The longest length up to max at which s may be cut without splitting a UTF-8 character.
size_t OsUtf8CutPoint(std::string_view s, size_t max);

// The forms of a file name. Inside the program a name is the system's bytes; these turn it
// into what the screen shows, and read or write the Windows-1252 texts that typed and
// stored names (family files, settings, files written on Windows) are made of.
// The name as shown: characters Windows-1252 cannot show, and broken bytes, become '?'.
std::string OsNameForDisplay(std::string_view name);
// A typed or stored text as a file name: a text that is well-formed UTF-8 is taken as it is
// (stored by this program, or written on Linux), any other is read as Windows-1252.
std::string OsNameFromText(std::string_view text);
// The form to store: Windows-1252 when every character has a place there and that form
// cannot be mistaken for UTF-8, else the name's own bytes; OsNameFromText gives the name back.
std::string OsNameToText(std::string_view name);
// Appends the UTF-8 bytes of code point u.
void OsAppendUtf8(std::string& out, char32_t u);
