// File names in parts (drive, folder, name, extension): every file the program touches is
// named by a PathSpec, changed part by part and turned back into a full name here.
//
// On Linux '/' is the separator and there are no drive letters (drive stays 0). The folder keeps
// its leading '/' for an absolute path ("/home/a/b.kfw" has the folder "/home/a"); a file in the
// root has the folder "/"; an empty folder means a bare name. Names keep their case, since Linux
// names are case-sensitive and lower-casing would lose the user's file; extensions keep their
// full length ("x.jpeg" cut to "jpe" would name another file) and are compared ignoring case;
// a trailing dot stays in the name for the same reason ("a." is not "a").
// A stored Windows path ("C:\A\b.kfw") still splits (drive 0, folder "A"), so files written
// elsewhere can be found.
//
// The parts hold the system's bytes (UTF-8), never Windows-1252: a name is not changed on its
// way from the system to a file call, so a name Windows-1252 cannot hold still opens its own
// file. Text that is typed or stored in Windows-1252 becomes a path through PathSplitText, and
// a path is shown through PathForDisplay. A part that must be cut is cut between characters.
#pragma once

#include <cstdint>
#include <string>

constexpr int PATH_PART_MAX = 255; // a name: as many bytes as a Linux file name may have
// A folder: 255 characters of the Basic Multilingual Plane, which take up to 3 bytes in UTF-8.
constexpr int PATH_FOLDER_MAX = 3 * PATH_PART_MAX;
constexpr int PATH_EXT_MAX = 15; // room for the longer extensions Linux files carry
// Room for a folder, a separator, a name, a dot and an extension.
constexpr int PATH_FULL_MAX = 1279;
static_assert(PATH_FULL_MAX >= PATH_FOLDER_MAX + 1 + PATH_PART_MAX + 1 + PATH_EXT_MAX);

struct PathSpec {
  char drive = 0;
  char folder[PATH_FOLDER_MAX + 1] = {};
  char name[PATH_PART_MAX + 1] = {};
  char ext[PATH_EXT_MAX + 1] = {};
};

extern char gPathBuf[PATH_FULL_MAX + 1]; // full names and file names answered by this module
// The program folder, without a trailing separator; set at start-up, and taken as
// OsDefaultProgramFolder() while it is empty.
extern char gProgramFolder[PATH_FOLDER_MAX + 1];

// Fills all four parts from a full or relative path; an empty path changes nothing. Answers 0,
// or 1 when a part was longer than its room and had to be cut.
int16_t PathSplit(PathSpec& out, const char* path);
// The same for a path typed or stored as text (a family file, a settings file, a file from
// Windows): Windows-1252 text becomes the system's bytes, text already in UTF-8 stays.
int16_t PathSplitText(PathSpec& out, const char* text);
// A file name or path as the screen shows it (Windows-1252): a character it cannot show
// becomes '?', while the path itself still names the right file.
std::string PathForDisplay(const char* path);
// Builds a spec from a folder, a name (with an extension of up to 3 characters split off; a
// longer one stays in the name, which still names the same file) and an extension (null: none).
int16_t PathFromParts(char drive, const char* folder, const char* nameWithExt, const char* ext,
                      PathSpec& out);
const char* PathGetFullName(PathSpec& spec);       // in gPathBuf
const char* PathGetFileName(const PathSpec& spec); // name and extension, in gPathBuf
// out = the folder and a separator; with withName also the name, a dot and the extension (the
// dot even when the extension is empty). An empty folder gives no separator. out holds
// PATH_FULL_MAX + 1.
void PathGetFolder(char* out, const PathSpec& spec, int16_t withName);
int16_t PathGetExtLower(const PathSpec& spec, char* out); // out holds PATH_EXT_MAX + 1; 1
void PathSetExt(PathSpec& spec, const char* ext);         // at most PATH_EXT_MAX characters
// out = folder, a separator unless folder is empty or ends with one, then name.
char* PathJoin(char* out, const char* folder, const char* name);
// Looks for a file by name in a folder: when folder + separator + name names an existing file
// (not a folder), that full name replaces the folder text and the answer is 1; else 0 and the
// folder text stays. folder holds PATH_FULL_MAX + 1.
int16_t PathFindFileInFolder(char* folder, const char* name);
int16_t PathCreateFolder(const PathSpec& spec);    // one level; non-zero when created
int16_t PathCreateSubfolder(const PathSpec& spec); // the folder named by name inside folder
// The folder of a kind: 2 MMedia, 3 Reports, 4 Graphics, 5 Graphics/Backg, 6 Graphics/Icons,
// 7 Graphics/Lines, 9 the program folder with a trailing separator, else the program folder.
// out holds PATH_FULL_MAX + 1.
constexpr int16_t PATH_SUB_MEDIA = 2, PATH_SUB_REPORTS = 3, PATH_SUB_GRAPHICS = 4,
                  PATH_SUB_BACKGROUNDS = 5, PATH_SUB_ICONS = 6, PATH_SUB_LINES = 7,
                  PATH_SUB_PROGRAM = 9;
int16_t PathGetProgramSubfolder(char* out, int16_t kind);
// The bitmap lists show beside a media file: 1240 video, 1238 picture, 1239 sound, 404 other.
int16_t FileGetMediaBitmap(const PathSpec& spec);
