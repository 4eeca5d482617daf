// Help pages are plain files opened in the browser: nothing stays running between requests,
// and a page that is missing opens the contents instead of an error.
#include "shell/help.h"

#include "core/path.h"
#include "core/res_strings.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"

#include <string>

namespace {

// Turns a help request, given as a command number, a dialog template or a topic, into a page name,
// looks for that page in the help folder and hands its path to the browser. The folder is searched
// for anew on each request, so no state is shared. A request that finds no help folder ends in a
// beep and a notice in the status bar.
constexpr const char* kContents = "index.html";
constexpr int16_t STR_NO_HELP = 3960;

bool HasContents(const std::string& folder) {
  return !folder.empty() && OsPathExists(folder + "/" + kContents);
}

bool OpenPage(std::string_view page) {
  std::string path = HelpPagePath(page);
  if (path.empty()) {
    WinMessageBeep(0);
    FrameSetStatusNotice(ResString(STR_NO_HELP).c_str());
    return false;
  }
  return ExtProgOpenBrowser(path.c_str());
}

} // namespace

std::string HelpFolder() {
  std::string program = gProgramFolder;
  if (!program.empty() && HasContents(program + "/help")) return program + "/help";
  std::string exe = OsExecutableFolder();
  if (exe.empty()) return {};
  for (const char* below : {"/../share/kinweave/help", "/help"})
    if (HasContents(exe + below)) return exe + below;
  return {};
}

std::string HelpPagePath(std::string_view page) {
  std::string folder = HelpFolder();
  if (folder.empty()) return {};
  // A name with a slash is not looked up but gets the contents page, which HelpFolder has already
  // found in this folder.
  std::string path = folder + "/" + std::string(page);
  return page.find('/') == std::string_view::npos && OsPathExists(path) ? path
                                                                        : folder + "/" + kContents;
}

std::string HelpDialogPage(uint16_t templateId) {
  return templateId ? "dialog-" + std::to_string(templateId) + ".html" : kContents;
}

std::string HelpCommandPage(int commandId) {
  return "command-" + std::to_string(commandId) + ".html";
}

void AppHelpCommand(int id) {
  switch (id) {
  case 0: return;
  case 901: OpenPage(kContents); return;
  case 902: OpenPage("finder.html"); return;
  case 903: OpenPage("using-help.html"); return;
  default: OpenPage(HelpCommandPage(id)); return;
  }
}

void HelpShowDialog(uint16_t templateId) {
  OpenPage(HelpDialogPage(templateId));
}

// The range is checked before the cast, which would wrap: 65537 would become template 1, but here
// it opens the contents.
void HelpShowTopic(int32_t context) {
  HelpShowDialog(context > 0 && context <= 0xFFFF ? static_cast<uint16_t>(context) : 0);
}
