// File names in parts (drive, folder, name, extension): every file the program touches is
// named by a PathSpec, changed part by part and turned back into a full name here.
//
// On Linux '/' is the separator and there are no drive letters (drive stays 0). Names keep
// their case, since Linux names are case-sensitive and lower-casing would lose the user's
// file; extensions keep their full length ("x.jpeg" cut to "jpe" would name another file)
// and are compared ignoring case. A stored Windows path ("C:\A\b.kfw") still splits, so
// files written elsewhere can be found.
#pragma once

#include <cstdint>

constexpr int PATH_PART_MAX = 255;
constexpr int PATH_EXT_MAX = 15; // room for the longer extensions Linux files carry

struct PathSpec {
  char drive = 0;
  char folder[PATH_PART_MAX + 1] = {};
  char name[PATH_PART_MAX + 1] = {};
  char ext[PATH_EXT_MAX + 1] = {};
};

extern char gPathBuf[1024];                    // full names and file names answered by this module
extern char gProgramFolder[PATH_PART_MAX + 1]; // without a trailing separator

int16_t PathSplit(PathSpec& out, const char* path);
int16_t PathFromParts(char drive, const char* folder, const char* nameWithExt, const char* ext,
                      PathSpec& out);
const char* PathGetFullName(PathSpec& spec);
const char* PathGetFileName(const PathSpec& spec);
void PathGetFolder(char* out, const PathSpec& spec, int16_t withName);
int16_t PathGetExtLower(const PathSpec& spec, char* out);
void PathSetExt(PathSpec& spec, const char* ext);
char* PathJoin(char* out, const char* folder, const char* name);
int16_t PathCreateFolder(const PathSpec& spec);
int16_t PathCreateSubfolder(const PathSpec& spec);
int16_t PathGetProgramSubfolder(char* out, int16_t kind);
int16_t FileGetMediaBitmap(const PathSpec& spec);
