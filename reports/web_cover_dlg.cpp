// The Cover Page dialog: what the contents page of a family file's web sites shows above its
// entries (the author line, the cover graphic, the web style, the introduction) and in its
// contact table, and whether the surnames get a page of their own. The settings are read at
// the start and written only by Save.
#include "reports/web_dialogs.h"

#include "core/path.h"
#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/web_cover.h"
#include "reports/web_graphics.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/ftext_ops.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

enum : int16_t {
  kAuthor = 100,
  kGraphic = 101,
  kStyle = 102,
  kIntro = 103,
  kImport = 104,
  kEmail = 105,
  kWebPage = 106,
  kAddress = 107,
  kPhone = 108,
  kFax = 109,
  kColor = 110,
  kTextStyle = 111,
  kSurnamePage = 112,
};
constexpr uint32_t INTRO_BLOCK_BYTES = 6000; // the introduction's working block
constexpr int16_t STR_CHOOSE = 1547;
constexpr int16_t OPEN_KIND_GRAPHIC = 6;

struct CoverDlg {
  MemHandle intro = 0;
  char path[PATH_FULL_MAX + 1] = {};
  int16_t graphicOn = 0;
  int16_t style = 0;
};
CoverDlg gCover;

std::string LoadText(int16_t id) {
  char text[RES_STRING_MAX + 1] = {};
  ResLoadString(text, id, 0);
  return text;
}

// The file name part of a path: what the button and the popup show of a graphic.
std::string ShortName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::string ItemText(WinHandle dialog, int16_t id, size_t room) {
  std::string text(room + 1, '\0');
  DlgGetItemText(dialog, id, text.data(), static_cast<int32_t>(text.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void ShowGraphic(WinHandle dialog, int16_t controlId, const char* path, int16_t on) {
  DlgSetItemText(dialog, controlId, on && path[0] ? ShortName(path) : LoadText(STR_NONE));
}

// A path the settings can hold whole: a longer one would be stored cut and name another file.
bool TakePath(char* path, const std::string& chosen) {
  if (chosen.empty() || chosen.size() > static_cast<size_t>(WEB_COVER_PATH_MAX)) {
    WinMessageBeep(0);
    return false;
  }
  std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  return true;
}

void Init(WinHandle dialog) {
  gCover = CoverDlg{};
  WebCover cover;
  WebCoverLoad(cover);
  gCover.intro = MemAlloc(INTRO_BLOCK_BYTES);
  DlgSetItemText(dialog, kAuthor, cover.author);
  DlgSetItemText(dialog, kIntro, cover.introduction);
  DlgSetItemText(dialog, kEmail, cover.email);
  DlgSetItemText(dialog, kWebPage, cover.webPage);
  DlgSetItemText(dialog, kAddress, cover.address);
  DlgSetItemText(dialog, kPhone, cover.phone);
  DlgSetItemText(dialog, kFax, cover.fax);
  size_t n = std::min(cover.graphicPath.size(), sizeof gCover.path - 1);
  std::memcpy(gCover.path, cover.graphicPath.data(), n);
  gCover.graphicOn = cover.graphicOn ? 1 : 0;
  WebChooseGraphic(dialog, kGraphic, gCover.path, &gCover.graphicOn);
  gCover.style = cover.styleId;
  LayoutChoosePopup(dialog, kStyle, LAYOUT_STYLE_KIND, &gCover.style);
  DlgSetButtonOn(dialog, kSurnamePage, WebCoverSeparateSurnames() != 0);
  UiCenterWindow(dialog);
}

// Every field into the settings (an emptied text leaves its tag out); false when they could
// not be written, and the dialog then stays open with nothing lost.
bool Save(WinHandle dialog) {
  WebCover cover;
  cover.author = ItemText(dialog, kAuthor, WEB_COVER_TEXT_MAX);
  cover.graphicOn = gCover.graphicOn;
  cover.graphicPath = gCover.path;
  cover.styleId = gCover.style;
  if (gCover.intro) {
    MemLocked<char> block(gCover.intro);
    DlgGetItemText(dialog, kIntro, block.get(), INTRO_BLOCK_BYTES);
    cover.introduction.assign(block.get(), strnlen(block.get(), INTRO_BLOCK_BYTES));
  } else {
    cover.introduction = ItemText(dialog, kIntro, INTRO_BLOCK_BYTES);
  }
  cover.email = ItemText(dialog, kEmail, WEB_COVER_TEXT_MAX);
  cover.webPage = ItemText(dialog, kWebPage, WEB_COVER_TEXT_MAX);
  cover.address = ItemText(dialog, kAddress, WEB_COVER_TEXT_MAX);
  cover.phone = ItemText(dialog, kPhone, WEB_COVER_TEXT_MAX);
  cover.fax = ItemText(dialog, kFax, WEB_COVER_TEXT_MAX);
  if (WebCoverStore(cover) != 0) {
    WinMessageBeep(0);
    return false;
  }
  WebCoverSetSeparateSurnames(DlgButtonIsOn(dialog, kSurnamePage) ? 1 : 0);
  return true;
}

void Destroy() {
  if (gCover.intro) MemFree(gCover.intro);
  gCover = CoverDlg{};
}

} // namespace

int16_t WebChooseGraphic(WinHandle dialog, int16_t controlId, char* path, int16_t* graphicOn) {
  int16_t on = graphicOn && *graphicOn && path[0] ? 1 : 0;
  GdiRect at{};
  bool changed = false;
  if (CtlGetPressedRect(dialog, controlId, at)) {
    ItemList items = ItemListCreate();
    int16_t none = ItemListAddText(items, LoadText(STR_NONE).c_str());
    int16_t first = static_cast<int16_t>(none + 1);
    int16_t pictures = ItemListAddPictureFiles(items, 1, PATH_SUB_GRAPHICS);
    if (pictures > 0) ++first; // past the separator
    int16_t last = static_cast<int16_t>(first + pictures - 1);
    ItemListAddSeparator(items);
    int16_t current = 0;
    if (on) {
      // Set apart from the text so that a degree sign in a file name is no icon suffix.
      current = ItemListAddText(items, "-");
      ItemListSetText(items, current, ShortName(path).c_str());
      ItemListSetCheck(items, current, ITEM_CHECK_MARK);
    } else {
      ItemListSetCheck(items, none, ITEM_CHECK_MARK);
    }
    int16_t choose = ItemListAddText(items, LoadText(STR_CHOOSE).c_str());
    int16_t chosen = PopupChoose(items, &at, on ? current : none);
    if (chosen == none && on) {
      on = 0;
      changed = true;
    } else if (pictures > 0 && chosen >= first && chosen <= last) {
      char name[PATH_FULL_MAX + 1] = {};
      ItemListGetText(items, chosen, name, sizeof name);
      char folder[PATH_FULL_MAX + 1] = {};
      PathGetProgramSubfolder(folder, PATH_SUB_GRAPHICS);
      if (WebIsPlainFileName(name) && TakePath(path, std::string(folder) + "/" + name))
        on = 1, changed = true;
    } else if (chosen == choose) {
      PathSpec spec;
      if (FileDlgOpen(dialog, spec, OPEN_KIND_GRAPHIC) == 1 &&
          TakePath(path, PathGetFullName(spec)))
        on = 1, changed = true;
    }
    ItemListFree(items);
  }
  if (graphicOn) *graphicOn = on;
  ShowGraphic(dialog, controlId, path, on);
  return changed ? 1 : 0;
}

int16_t CoverPageDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT: Init(dialog); return 0;
  case DLG_REFRESH: return 0;
  case kGraphic: WebChooseGraphic(dialog, kGraphic, gCover.path, &gCover.graphicOn); return 0;
  case kStyle: LayoutChoosePopup(dialog, kStyle, LAYOUT_STYLE_KIND, &gCover.style); return 0;
  case kImport: FtextImportFile(dialog, kIntro); return 0;
  case kColor: FtextChooseColor(dialog, kIntro, kColor); return 0;
  case kTextStyle: FtextChooseStyleToggles(dialog, kIntro, kTextStyle); return 0;
  case IDOK: return Save(dialog) ? IDOK : 0;
  case IDCANCEL: return IDCANCEL;
  case DLG_DESTROY: Destroy(); return 0;
  default: return 0;
  }
}

void WebInstallDialogLogic() {
  DlgLogicInstall(185, DlgLogicAdapt<DefineHtmlStyleDlgLogic>);
  DlgLogicInstall(217, DlgLogicAdapt<CoverPageDlgLogic>);
}
