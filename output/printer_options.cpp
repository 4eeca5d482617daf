// The chart-printing options of the settings file (section "Bigsheet" of KTH6.INI in the
// Windows folder): how far printed chart sheets overlap, how far their text is lowered, and
// whether text is measured in fractional widths. Read whenever the printer is checked; the
// options dialog procedure writes them.
#include "output/printer_setup.h"

#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kSection = "Bigsheet";

bool SameName(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
      s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
      s.remove_suffix(1);
    return s;
  };
  a = trim(a), b = trim(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

int16_t ReadInt(const std::string& path, const char* key) {
  std::string text = SysReadProfileString(path, kSection, key, "0");
  long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

// The control ids of the options dialog.
enum : int32_t {
  ID_OVERLAP = 101,
  ID_LOWER_TEXT = 102,
  ID_CENTER = 103,
  ID_FRACTIONAL = 104,
  ID_HINT = 105,
};

} // namespace

std::string PrinterOptionsPath() {
  return OsWindowsFolder() + "/KTH6.INI";
}

void PrinterReadOptions(PrinterState& state) {
  const std::string path = PrinterOptionsPath();
  state.overlap = ReadInt(path, "Overlap");
  state.lowerText = ReadInt(path, "LowerText");
  state.fractionalWidths = ReadInt(path, "FractionalWidths");
}

// Writes key=value into [section], keeping every other line of the file as it was. The file
// is written whole to a new name and moved over the old one, so a failure leaves it intact.
bool PrinterWriteProfileInt(const std::string& path, const char* section, const char* key,
                            int32_t value) {
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  const std::string entry = std::string(key) + "=" + std::to_string(value);
  bool inSection = false, done = false;
  size_t sectionEnd = lines.size(), sectionAt = lines.size();
  for (size_t i = 0; i < lines.size() && !done; ++i) {
    std::string_view l(lines[i]);
    if (!l.empty() && l.front() == '[') {
      if (inSection) {
        sectionEnd = i;
        break;
      }
      size_t close = l.find(']');
      inSection = close != std::string_view::npos && SameName(l.substr(1, close - 1), section);
      if (inSection) sectionAt = i, sectionEnd = lines.size();
      continue;
    }
    size_t eq = l.find('=');
    if (inSection && eq != std::string_view::npos && SameName(l.substr(0, eq), key)) {
      lines[i] = entry;
      done = true;
    }
  }
  if (!done) {
    if (sectionAt == lines.size()) {
      lines.push_back("[" + std::string(section) + "]");
      lines.push_back(entry);
    } else {
      // After the section's last entry, before any blank lines that end it.
      size_t at = sectionEnd;
      while (at > sectionAt + 1 && lines[at - 1].empty())
        --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
  }
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const std::string& l : lines)
      out << l << "\r\n";
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Chart-printing options: overlap 0..30 and lower text 0..8, "Center Chart" and "Fractional
// Widths", with a hint about the orientation that suits the chart. OK writes the keys.
intptr_t PrinterOptionsDlgProc(WinHandle dlg, uint32_t msg, WParam wParam, LParam) {
  switch (msg) {
  case WM_INITDIALOG: {
    PrinterReadOptions(gPrinter);
    DlgSetItemInt(dlg, ID_OVERLAP, std::clamp<int32_t>(gPrinter.overlap, 0, 30), false);
    DlgSetItemInt(dlg, ID_LOWER_TEXT, std::clamp<int32_t>(gPrinter.lowerText, 0, 8), false);
    DlgCheckButton(dlg, ID_FRACTIONAL, gPrinter.fractionalWidths ? BST_CHECKED : BST_UNCHECKED);
    const bool landscape = PrinterGetOrientation(gPrinter) == 2;
    DlgSetItemText(dlg, ID_HINT, landscape ? "" : "> Please select the landscape orientation.");
    return 1;
  }
  case WM_COMMAND:
    switch (WinLoWord(wParam)) {
    case IDOK: {
      bool ok1 = false, ok2 = false;
      int32_t overlap = DlgGetItemInt(dlg, ID_OVERLAP, &ok1, false);
      int32_t lower = DlgGetItemInt(dlg, ID_LOWER_TEXT, &ok2, false);
      if (!ok1 || overlap < 0 || overlap > 30 || !ok2 || lower < 0 || lower > 8) {
        WinMessageBeep(0);
        return 1;
      }
      const int32_t fractional = DlgIsButtonChecked(dlg, ID_FRACTIONAL) == BST_CHECKED ? 1 : 0;
      const std::string path = PrinterOptionsPath();
      PrinterWriteProfileInt(path, kSection, "Overlap", overlap);
      PrinterWriteProfileInt(path, kSection, "LowerText", lower);
      PrinterWriteProfileInt(path, kSection, "FractionalWidths", fractional);
      PrinterReadOptions(gPrinter);
      DlgEnd(dlg, 1);
      return 1;
    }
    case IDCANCEL: DlgEnd(dlg, 0); return 1;
    default: return 0;
    }
  default: return 0;
  }
}
