// The program's own web-site pictures: the contact icons (Graphics/Icons), the page
// backgrounds (Graphics/Backg) and a cover graphic (Graphics), compiled into the program and
// copied into the program folder where they are missing, so a web site always finds the files
// it copies. A file already there is the user's and is never replaced.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct WebGraphic {
  uint16_t resourceId; // RCDATA
  int16_t folderKind;  // PathGetProgramSubfolder: 4 Graphics, 5 Graphics/Backg, 6 Graphics/Icons
  const char* fileName;
};
// Every picture the program ships, icons first in the order the site's pages name them.
std::span<const WebGraphic> WebShippedGraphics();

// Copies every shipped picture that is missing into its folder (making the folders); answers
// how many files were written, or -1 when one could not be written (the others still are).
// A file is written under a passing name and renamed into place, so a crash never leaves a
// half file that would later count as the user's.
int16_t WebInstallGraphics();

// Whether a picture name read from a family file (a web style's background, a cover graphic's
// short name) names a file inside its folder: not empty, no folder separators, not "." or "..".
// Anything else is not a name of ours to open or copy.
bool WebIsPlainFileName(std::string_view name);
