// The pages of the Report Options dialog. Each works on the dialog's working copy: DLG_INIT
// loads its controls from the copy, DLG_SAVE stores them back; the program choosers, the
// folder and the report font go into the copy as soon as they are chosen, so Cancel drops
// them with the rest.
#include "reports/report_options_dlg.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/file.h"
#include "core/path.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "output/shared_numbers.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/services/report_prefs.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/font_list.h"
#include "ui/numcontrol.h"
#include "ui/pick_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr uint16_t MENU_PER_PAGE = 160;
constexpr uint16_t MENU_DELIMITERS = 182;
constexpr int16_t LIST_WORD_PROCESSORS = 14;
constexpr int16_t LIST_BROWSERS = 15;
constexpr int16_t FOLDER_CHOOSER = 10;

// The copy while a call runs; null without one (the page then does nothing).
class CopyAccess {
public:
  explicit CopyAccess(intptr_t data) : h_(static_cast<MemHandle>(data)) {
    if (h_ && MemSize(h_) >= ROPT_COPY_BYTES) p_ = static_cast<uint8_t*>(MemLock(h_));
  }
  ~CopyAccess() {
    if (p_) MemUnlock(h_);
  }
  CopyAccess(const CopyAccess&) = delete;
  CopyAccess& operator=(const CopyAccess&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  int16_t Short(int32_t at) const {
    int16_t v;
    std::memcpy(&v, p_ + at, sizeof v);
    return v;
  }
  int32_t Long(int32_t at) const {
    int32_t v;
    std::memcpy(&v, p_ + at, sizeof v);
    return v;
  }
  void SetShort(int32_t at, int16_t v) { std::memcpy(p_ + at, &v, sizeof v); }
  void SetLong(int32_t at, int32_t v) { std::memcpy(p_ + at, &v, sizeof v); }
  char* Text(int32_t at) { return reinterpret_cast<char*>(p_ + at); }

private:
  MemHandle h_;
  uint8_t* p_ = nullptr;
};

int16_t Done(int16_t code) {
  return code == DLG_DESTROY ? DLG_DESTROY : 0;
}
void Focus(WinHandle page, int32_t id) {
  if (WinHandle w = DlgGetItem(page, id)) WinSetFocus(w);
}

// A text field of the copy (room bytes with its NUL) into a formatted-text field and back.
void LoadText(WinHandle page, int32_t id, const char* text, int32_t room) {
  std::string s(text, strnlen(text, static_cast<size_t>(room - 1)));
  DlgSetItemText(page, id, s);
}
void StoreText(WinHandle page, int32_t id, char* text, int32_t room) {
  std::memset(text, 0, static_cast<size_t>(room));
  DlgGetItemText(page, id, text, room);
  text[room - 1] = '\0';
}

// The program's name for its chooser button: the chooser's own words when it is installed.
void ShowProgram(WinHandle page, int16_t list, char* path) {
  const ReportPrefsServices& s = ReportGetPrefsServices();
  if (s.pickProgram) {
    s.pickProgram(page, 100, list, path);
    return;
  }
  char name[PATH_PART_MAX + 1];
  FileGetAppNameOrUndefined(path, name);
  DlgSetItemText(page, 100, name);
}

// True when a program was chosen (written into path, PREFS_PATH_SIZE bytes).
bool ChooseProgram(WinHandle page, int16_t list, char* path) {
  const ReportPrefsServices& s = ReportGetPrefsServices();
  if (!s.pickProgram) {
    WinMessageBeep(0);
    return false;
  }
  char before[200];
  std::memcpy(before, path, sizeof before);
  char* chosen = s.pickProgram(page, 100, list, path);
  path[199] = '\0';
  return chosen && std::memcmp(before, path, sizeof before) != 0;
}

int16_t ProgramPage(WinHandle page, int16_t code, intptr_t data, int16_t list, int32_t at) {
  CopyAccess c(data);
  if (!c) return Done(code);
  if (code == DLG_INIT) ShowProgram(page, list, c.Text(at));
  if (code == 100 && ChooseProgram(page, list, c.Text(at)) && list == LIST_BROWSERS) {
    // The Internet shortcut names the old browser's page: it is made again when needed.
    char shortcut[PATH_FULL_MAX + 1];
    PathJoin(shortcut, gProgramFolder[0] ? gProgramFolder : ".", "~Web.url");
    std::error_code ec;
    std::filesystem::remove(shortcut, ec);
  }
  return Done(code);
}

} // namespace

int16_t WordProcessorPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  return ProgramPage(page, code, copy, LIST_WORD_PROCESSORS, ROPT_WORD_PROCESSOR);
}

int16_t WebBrowserPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  return ProgramPage(page, code, copy, LIST_BROWSERS, ROPT_BROWSER);
}

int16_t ReportNumbersPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  if (code == DLG_INIT) {
    NumCtlSetRange(page, 100, 1, 999);
    NumCtlSetValue(page, 100, std::clamp<int32_t>(c.Short(ROPT_COUNTER), 1, 999));
    Focus(page, 100);
  } else if (code == DLG_SAVE) {
    c.SetShort(ROPT_COUNTER,
               static_cast<int16_t>(std::clamp<int32_t>(NumCtlGetValue(page, 100), 1, 999)));
  }
  return Done(code);
}

int16_t ReportFolderPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  char* folder = c.Text(ROPT_FOLDER);
  if (code == 101) {
    PathSpec spec;
    if (FileDlgOpenCustom(page, spec, FOLDER_CHOOSER) == 1) {
      std::string chosen = PathGetFullName(spec);
      if (!chosen.empty() && chosen.back() != '/') chosen += '/';
      // A folder longer than the preferences keep is not cut: that would name another one.
      if (chosen.size() < 200) {
        std::memset(folder, 0, 200);
        std::memcpy(folder, chosen.data(), chosen.size());
      } else {
        WinMessageBeep(0);
      }
    }
  }
  if (code == DLG_INIT || code == 101) LoadText(page, 100, folder, 200);
  return Done(code);
}

int16_t RtfPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  switch (code) {
  case DLG_INIT:
    PickListFontCombo(DlgGetItem(page, 100), c.Short(ROPT_RTF_FONT), 0);
    DlgSetButtonOn(page, 101, c.Long(ROPT_RTF_COLOR) != 0);
    break;
  case 100: {
    LResult at = DlgSendItemMessage(page, 100, CB_GETCURSEL, 0, 0);
    if (at >= 0) {
      LResult font = DlgSendItemMessage(page, 100, CB_GETITEMDATA, static_cast<WParam>(at), 0);
      if (font > 0) c.SetShort(ROPT_RTF_FONT, static_cast<int16_t>(font));
    }
    break;
  }
  case DLG_SAVE: c.SetLong(ROPT_RTF_COLOR, DlgButtonIsOn(page, 101) ? 1 : 0); break;
  default: break;
  }
  return Done(code);
}

int16_t ReturnAddressPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  if (code == DLG_INIT) {
    LoadText(page, 100, c.Text(ROPT_ADDRESS), ROPT_ADDRESS_MAX + 1);
    DlgSetButtonOn(page, 101, c.Short(ROPT_RETURN_ON) != 0);
    Focus(page, 100);
  } else if (code == DLG_SAVE) {
    StoreText(page, 100, c.Text(ROPT_ADDRESS), ROPT_ADDRESS_MAX + 1);
    c.SetShort(ROPT_RETURN_ON, DlgButtonIsOn(page, 101) ? 1 : 0);
  }
  return Done(code);
}

int16_t SignaturePageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  if (code == DLG_INIT) {
    LoadText(page, 100, c.Text(ROPT_SIGNATURE), ROPT_TEXT_MAX + 1);
    char format[STR_FIELD_MAX + 1], today[64] = {};
    ResLoadField(format, STR_CREATED, 0, 1);
    DateToday(today, static_cast<int16_t>(gDateStyle | 0x10));
    std::string line = format;
    if (size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, today);
    DlgSetItemText(page, 101, line);
    Focus(page, 100);
  } else if (code == DLG_SAVE) {
    StoreText(page, 100, c.Text(ROPT_SIGNATURE), ROPT_TEXT_MAX + 1);
  }
  return Done(code);
}

int16_t DividingLinePageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  if (code == DLG_INIT) {
    LoadText(page, 100, c.Text(ROPT_DIVIDER), ROPT_TEXT_MAX + 1);
    Focus(page, 100);
  } else if (code == DLG_SAVE) {
    StoreText(page, 100, c.Text(ROPT_DIVIDER), ROPT_TEXT_MAX + 1);
  }
  return Done(code);
}

namespace {
// What a popup of the page shows while it exists; stored at DLG_SAVE.
int32_t gPopupValue = 0;
} // namespace

int16_t IndexPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  switch (code) {
  case DLG_INIT:
    DlgSetButtonOn(page, 101, c.Short(ROPT_INDEX_YEARS) != 0);
    DlgSetButtonOn(page, 102, c.Short(ROPT_INDEX_OMIT) != 0);
    gPopupValue = PickListNumberedMenu(page, 103, MENU_PER_PAGE, c.Short(ROPT_INDEX_PER_PAGE));
    break;
  case 103: gPopupValue = PickListNumberedMenu(page, 103, MENU_PER_PAGE, gPopupValue); break;
  case DLG_SAVE:
    c.SetShort(ROPT_INDEX_YEARS, DlgButtonIsOn(page, 101) ? 1 : 0);
    c.SetShort(ROPT_INDEX_OMIT, DlgButtonIsOn(page, 102) ? 1 : 0);
    c.SetShort(ROPT_INDEX_PER_PAGE, static_cast<int16_t>(gPopupValue));
    break;
  default: break;
  }
  return Done(code);
}

int16_t SourceCitationsPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  switch (code) {
  case DLG_INIT:
    DlgSetButtonOn(page, 100 + std::clamp<int16_t>(c.Short(ROPT_CITE_STYLE), 0, 2), true);
    DlgSetButtonOn(page, 104 + std::clamp<int32_t>(c.Long(ROPT_CITE_DETAIL), 0, 2), true);
    DlgSetButtonOn(page, 103, c.Long(ROPT_CITE_RENUMBER) != 0);
    [[fallthrough]];
  case DLG_REFRESH:
  case 104:
  case 105:
  case 106: {
    // Details with the endnotes are only right when the numbers follow the endnotes.
    bool withEndnotes = DlgButtonIsOn(page, 104);
    if (withEndnotes) DlgSetButtonOn(page, 103, true);
    WinEnable(DlgGetItem(page, 103), !withEndnotes);
    break;
  }
  case DLG_SAVE: {
    int16_t style = DlgButtonIsOn(page, 102) ? 2 : DlgButtonIsOn(page, 101) ? 1 : 0;
    int32_t detail = DlgButtonIsOn(page, 106) ? 2 : DlgButtonIsOn(page, 105) ? 1 : 0;
    c.SetShort(ROPT_CITE_STYLE, style);
    c.SetLong(ROPT_CITE_DETAIL, detail);
    c.SetLong(ROPT_CITE_RENUMBER, detail == 0 || DlgButtonIsOn(page, 103) ? 1 : 0);
    break;
  }
  default: break;
  }
  return Done(code);
}

int16_t EndnotesPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  if (code == DLG_INIT) {
    DlgSetButtonOn(page, 100, c.Long(ROPT_ENDNOTES) != 0);
    DlgSetButtonOn(page, 101, c.Long(ROPT_IBIDS) != 0);
    DlgSetButtonOn(page, c.Long(ROPT_AT_BATCH_END) ? 103 : 102, true);
  } else if (code == DLG_SAVE) {
    c.SetLong(ROPT_ENDNOTES, DlgButtonIsOn(page, 100) ? 1 : 0);
    c.SetLong(ROPT_IBIDS, DlgButtonIsOn(page, 101) ? 1 : 0);
    c.SetLong(ROPT_AT_BATCH_END, DlgButtonIsOn(page, 103) ? 1 : 0);
  }
  return Done(code);
}

int16_t SensitiveDataPageLogic(WinHandle page, int16_t code, intptr_t copy) {
  CopyAccess c(copy);
  if (!c) return Done(code);
  auto popup = [&](int32_t current) {
    int16_t chosen = PickListFromMenu(page, 101, MENU_DELIMITERS, 0, 3,
                                      static_cast<int16_t>(std::clamp<int32_t>(current, 0, 3)));
    return chosen >= 0 ? chosen : current;
  };
  switch (code) {
  case DLG_INIT:
    gPopupValue = popup(c.Short(ROPT_SENSITIVE_DELIMS));
    DlgSetButtonOn(page, 102, c.Short(ROPT_SENSITIVE_ON) != 0);
    break;
  case 101: gPopupValue = popup(gPopupValue); break;
  case DLG_SAVE:
    c.SetShort(ROPT_SENSITIVE_DELIMS, static_cast<int16_t>(gPopupValue));
    c.SetShort(ROPT_SENSITIVE_ON, DlgButtonIsOn(page, 102) ? 1 : 0);
    break;
  default: break;
  }
  return Done(code);
}
