// Where the programs the user may choose are: the desktop's application entries (.desktop
// files in the "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, by default
// ~/.local/share, /usr/local/share and /usr/share) and the folders of PATH. Paths are the
// system's bytes.
#pragma once

#include <string>
#include <vector>

struct ExtProgDesktopEntry {
  std::string name; // the entry's Name (UTF-8)
  std::string path; // the full path of the program its Exec line starts
};

// A regular file someone may execute.
bool ExtProgIsExecutable(const std::string& path);
// The full path of a program: an absolute path that is executable, or a bare name found in
// the absolute folders of PATH; "" when there is none.
std::string ExtProgFindOnPath(const std::string& program);
// The shown applications whose program is there, in the desktop's order (an entry of an
// earlier folder hides one of the same name later), of the category when one is given
// ("WordProcessor", "WebBrowser").
std::vector<ExtProgDesktopEntry> ExtProgDesktopEntries(const char* category);
// A program the desktop knows by its file name (letter case aside): an application entry's
// program, else one on PATH; "" when none.
std::string ExtProgFindInstalled(const std::string& fileName);
// The same over entries read already (ExtProgDesktopEntries (nullptr)).
std::string ExtProgFindInstalled(const std::string& fileName,
                                 const std::vector<ExtProgDesktopEntry>& entries);
// The usual folders of programs (/usr/local/bin, /usr/bin, /bin, /snap/bin, flatpak's,
// ~/.local/bin, /opt/*/bin and /opt/*/program): the program's full path, "" when absent.
std::string ExtProgSearchProgramFolders(const std::string& fileName);
