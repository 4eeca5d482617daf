// Switch pages of the layout dialog: check boxes and radio groups over the layout header.
#include "reports/report_layout_pages.h"

#include "core/res_strings.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/pick_lists.h"
#include "ui/services/page_logic.h"

#include <algorithm>

namespace {

// The page's layout while a call runs; null without one (the page then does nothing).
class LayoutAccess {
public:
  // The size is checked before locking, so p_ is set only for a block that can hold a whole
  // header. The lock then lasts until the page logic returns.
  explicit LayoutAccess(intptr_t data) : h_(static_cast<MemHandle>(data)) {
    if (h_ && MemSize(h_) >= sizeof(ReportLayout)) p_ = static_cast<ReportLayout*>(MemLock(h_));
  }
  ~LayoutAccess() {
    if (p_) MemUnlock(h_);
  }
  // A copy would unlock the same handle a second time.
  LayoutAccess(const LayoutAccess&) = delete;
  LayoutAccess& operator=(const LayoutAccess&) = delete;
  // Valid only after the bool test has passed; the page logics return early when it fails.
  ReportLayout* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

private:
  MemHandle h_;
  ReportLayout* p_ = nullptr;
};

// A nonzero value shows as checked while Store writes back only 0 or 1, so a stored 2 turns into 1
// after a save.
template <typename T> void Load(WinHandle page, int32_t id, T value) {
  DlgSetButtonOn(page, id, value != 0);
}
template <typename T> void Store(WinHandle page, int32_t id, T& value) {
  value = static_cast<T>(DlgButtonIsOn(page, id) ? 1 : 0);
}

// The answer every page gives: its controls may go at DLG_DESTROY.
int16_t Done(int16_t code) {
  return code == DLG_DESTROY ? DLG_DESTROY : 0;
}

} // namespace

// The order is a pair of radio buttons, 100 for 0 and 101 for any other value. The save reads only
// 101, so no selection counts as 0.
int16_t SortingFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    DlgSetButtonOn(page, l->orderSwitch ? 101 : 100, true);
    Load(page, 102, l->notesLast);
  } else if (code == DLG_SAVE) {
    l->orderSwitch = DlgButtonIsOn(page, 101) ? 1 : 0;
    Store(page, 102, l->notesLast);
  }
  return Done(code);
}

int16_t FieldFormatPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    Load(page, 101, l->includeAge);
    Load(page, 102, l->placesOwnLine);
    Load(page, 103, l->excludeEmpty);
  } else if (code == DLG_SAVE) {
    Store(page, 101, l->includeAge);
    Store(page, 102, l->placesOwnLine);
    Store(page, 103, l->excludeEmpty);
  }
  return Done(code);
}

int16_t GenerationPrefixPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) Load(page, 100, l->generationPrefix);
  if (code == DLG_SAVE) Store(page, 100, l->generationPrefix);
  return Done(code);
}

// The page has no memo control, so the layout's includeMemo is left as stored.
int16_t RegisterMiscPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    Load(page, 101, l->childrenSwitch);
    // The same header field is a radio pair on the sorting page and a popup value of 0 to 2 on the
    // outline pages; here it is a plain check box.
    Load(page, 102, l->orderSwitch);
  } else if (code == DLG_SAVE) {
    Store(page, 101, l->childrenSwitch);
    Store(page, 102, l->orderSwitch);
  }
  return Done(code);
}

// Date radios 101 and 102 are usable only while check box 100 is on. DLG_INIT falls through to the
// enabling code so the page opens in the right state.
int16_t ParentsOfSpousePageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  switch (code) {
  case DLG_INIT:
    Load(page, 100, l->parentDates);
    DlgSetButtonOn(page, l->longDates ? 102 : 101, true);
    [[fallthrough]];
  case DLG_REFRESH:
  case 100: {
    // The control is asked, not the layout, because a press changes the layout only at DLG_SAVE.
    bool dates = DlgButtonIsOn(page, 100);
    WinEnable(DlgGetItem(page, 101), dates);
    WinEnable(DlgGetItem(page, 102), dates);
    break;
  }
  case DLG_SAVE:
    Store(page, 100, l->parentDates);
    // The date form is stored even while its radios are disabled, so the choice survives switching
    // the dates off and on again.
    l->longDates = DlgButtonIsOn(page, 102) ? 1 : 0;
    break;
  default: break;
  }
  return Done(code);
}

// One choice of three is kept in two header fields: radio 100 stores siblingsAll 0 and
// siblingsSource 0, 101 stores 0 and 1, and 102 stores 1 and 1. When loading, siblingsAll is
// tested first and wins.
int16_t IncludeSiblingsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    DlgSetButtonOn(page, l->siblingsAll ? 102 : l->siblingsSource ? 101 : 100, true);
    Load(page, 104, l->siblingFields);
  } else if (code == DLG_SAVE) {
    bool all = DlgButtonIsOn(page, 102);
    l->siblingsAll = all ? 1 : 0;
    // The condition groups as (all or 101) before the choice of 1 or 0, so choosing all also sets
    // this field.
    l->siblingsSource = all || DlgButtonIsOn(page, 101) ? 1 : 0;
    Store(page, 104, l->siblingFields);
  }
  return Done(code);
}

// Check box 102 ("Include Person Fields for Spouses") governs nothing yet and is not stored.
int16_t IncludeSpousesPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    Load(page, 100, l->spousesSource);
    Load(page, 101, l->spousesSiblings);
  } else if (code == DLG_SAVE) {
    Store(page, 100, l->spousesSource);
    Store(page, 101, l->spousesSiblings);
  }
  return Done(code);
}

// Control ids belong to their page: includeAge is box 100 here but 101 on the field format page,
// so the numbers cannot be carried from one logic to another.
int16_t EventFormatPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    Load(page, 100, l->includeAge);
    Load(page, 101, l->includeMemo);
    Load(page, 102, l->placesOwnLine);
  } else if (code == DLG_SAVE) {
    Store(page, 100, l->includeAge);
    Store(page, 101, l->includeMemo);
    Store(page, 102, l->placesOwnLine);
  }
  return Done(code);
}

int16_t NameSetupPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  switch (code) {
  case DLG_INIT:
    // Only three radios exist, 100 to 102, so a value outside 0 to 2 is clamped to have one of
    // them set. A stored 6 shows as 102, and the next save then writes 2.
    DlgSetButtonOn(page, 100 + std::clamp<int16_t>(l->nameSetup, 0, 2), true);
    Load(page, 103, l->boldMode);
    DlgSetButtonOn(page, l->longDates ? 105 : 104, true);
    [[fallthrough]];
  case DLG_REFRESH:
  case 100:
  case 101:
  case 102: {
    // Without life dates there is no date form to choose.
    bool dates = !DlgButtonIsOn(page, 100);
    WinEnable(DlgGetItem(page, 104), dates);
    WinEnable(DlgGetItem(page, 105), dates);
    break;
  }
  case DLG_SAVE:
    // The highest radio is tested first, and 0 is the result when neither 102 nor 101 is on.
    l->nameSetup = DlgButtonIsOn(page, 102) ? 2 : DlgButtonIsOn(page, 101) ? 1 : 0;
    Store(page, 103, l->boldMode);
    l->longDates = DlgButtonIsOn(page, 105) ? 1 : 0;
    break;
  default: break;
  }
  return Done(code);
}

namespace {

constexpr uint16_t MENU_SUBTITLES = 171;
constexpr uint16_t MENU_INDENT = 162;
constexpr uint16_t MENU_OUTLINE = 176;
constexpr int16_t STR_OUTLINE_SAMPLE = 2936;

// What the page's popups show while it exists; stored at DLG_SAVE.
int16_t gPopupFirst = 0;
// The Ahnentafel page uses only the first value, the outline page only this one, and the indent
// and outline page both. Each page sets what it uses at DLG_INIT, so nothing carries over from a
// page shown before.
int16_t gPopupSecond = 0;

// A popup's value after a press (or its show at init): the choice, or the value kept.
int16_t Popup(WinHandle page, int16_t id, uint16_t menu, int16_t last, int16_t current) {
  // The clamp applies only to the entry passed to the popup. When the call answers with a negative
  // number the unclamped current value is returned, so an out-of-range value in the layout is kept
  // unless something is chosen.
  int16_t chosen = PickListFromMenu(page, id, menu, 0, 0, std::clamp<int16_t>(current, 0, last));
  return chosen >= 0 ? chosen : current;
}

// The six lines go into consecutive statics, so firstStatic 104 fills 104 to 109, and those ids
// must stay reserved for the sample in the page template.
void ShowSample(WinHandle page, int32_t firstStatic, bool reportPage, bool textLines,
                int16_t indent, bool prefix, int16_t outline) {
  for (int16_t line = 0; line < 6; ++line)
    DlgSetItemText(page, firstStatic + line,
                   LayoutOutlineSampleLine(line, reportPage, textLines, indent, prefix, outline));
}

} // namespace

// The resource piece for a line is a level digit followed by the name. A piece "2Name" on the
// report page with text lines, indent 3, the prefix and no outline gives "|   |   (3) Name": two
// levels of bar and three blanks, the level plus one, then the text after the digit.
std::string LayoutOutlineSampleLine(int16_t line, bool reportPage, bool textLines, int16_t indent,
                                    bool prefix, int16_t outline) {
  char field[STR_FIELD_MAX + 1] = {};
  ResLoadField(field, STR_OUTLINE_SAMPLE, 0, line);
  // Anything but a digit counts as level 0, though the first character is still dropped when the
  // name is added. An empty piece adds no name.
  int level = field[0] >= '0' && field[0] <= '9' ? field[0] - '0' : 0;
  std::string out;
  for (int i = 0; i < level; ++i) {
    if (!reportPage) {
      out += "    ";
      continue;
    }
    if (textLines) out += "|";
    if (indent >= 1 && indent <= 6) out.append(static_cast<size_t>(indent), ' ');
    // Setting 7 is drawn as three blanks, so it looks the same as 3 here. A value of 0 or outside
    // 1 to 7 adds no blanks.
    if (indent == 7) out += "   ";
  }
  if (prefix) out += "(" + std::to_string(level + 1) + ") ";
  if (outline == 1 || outline == 2) {
    char numbers[STR_FIELD_MAX + 1] = {};
    // Pieces 0 to 5 are the sample lines; 6 and 7 each hold the numbers for all six lines,
    // separated by blanks, one piece per outline style.
    ResLoadField(numbers, STR_OUTLINE_SAMPLE, 0, outline == 1 ? 6 : 7);
    std::string all = numbers;
    size_t at = 0;
    for (int16_t w = 0; w < line && at != std::string::npos; ++w) {
      at = all.find(' ', at);
      if (at != std::string::npos) ++at;
    }
    // For the last word find returns npos, which makes the length very large; substr cuts it at
    // the end of the string.
    if (at != std::string::npos) out += all.substr(at, all.find(' ', at) - at) + " ";
  }
  if (field[0]) out += field + 1;
  return out;
}

// The popup choice waits in gPopupFirst between a press and the save, since only the check boxes
// can be read back from their controls here.
int16_t AhnentafelMiscPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  switch (code) {
  case DLG_INIT:
    gPopupFirst = Popup(page, 101, MENU_SUBTITLES, 2, l->subtitles);
    Load(page, 102, l->childrenSwitch);
    Load(page, 103, l->lineSwitch);
    Load(page, 104, l->includeMemo);
    break;
  case 101: gPopupFirst = Popup(page, 101, MENU_SUBTITLES, 2, gPopupFirst); break;
  case DLG_SAVE:
    l->subtitles = gPopupFirst;
    Store(page, 102, l->childrenSwitch);
    Store(page, 103, l->lineSwitch);
    Store(page, 104, l->includeMemo);
    break;
  default: break;
  }
  return Done(code);
}

// Every code but DLG_SAVE ends by redrawing the sample. Presses of check boxes 101 and 103 have no
// case of their own and reach the redraw through default, so it follows them at once.
int16_t IndentOutlinePageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  switch (code) {
  case DLG_INIT:
    gPopupFirst = Popup(page, 100, MENU_INDENT, 7, l->indent);
    gPopupSecond = Popup(page, 102, MENU_OUTLINE, 2, l->orderSwitch);
    // On this page notesLast holds the text lines switch: box 101 is what the sample takes as its
    // textLines argument.
    Load(page, 101, l->notesLast);
    Load(page, 103, l->generationPrefix);
    break;
  case 100: gPopupFirst = Popup(page, 100, MENU_INDENT, 7, gPopupFirst); break;
  case 102: gPopupSecond = Popup(page, 102, MENU_OUTLINE, 2, gPopupSecond); break;
  case DLG_SAVE:
    l->indent = gPopupFirst;
    l->orderSwitch = gPopupSecond;
    Store(page, 101, l->notesLast);
    Store(page, 103, l->generationPrefix);
    return Done(code);
  default: break;
  }
  ShowSample(page, 104, true, DlgButtonIsOn(page, 101), gPopupFirst, DlgButtonIsOn(page, 103),
             gPopupSecond);
  return Done(code);
}

// Works like the indent and outline page, but for the chart form of the sample, where text lines
// and indent play no part; they are passed as false and 0.
int16_t OutlinePageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  switch (code) {
  case DLG_INIT:
    gPopupSecond = Popup(page, 101, MENU_OUTLINE, 2, l->orderSwitch);
    Load(page, 102, l->generationPrefix);
    break;
  case 101: gPopupSecond = Popup(page, 101, MENU_OUTLINE, 2, gPopupSecond); break;
  case DLG_SAVE:
    l->orderSwitch = gPopupSecond;
    Store(page, 102, l->generationPrefix);
    return Done(code);
  default: break;
  }
  ShowSample(page, 103, false, false, 0, DlgButtonIsOn(page, 102), gPopupSecond);
  return Done(code);
}

// Ties page template numbers to their logics, including the field pages and the web tree's page,
// which live in another source file. ReportOptionsInstall calls this and then adds further pages,
// so a new number must not repeat one used there.
void ReportLayoutPagesInstall() {
  PageLogicInstall(425, PersonFieldsPageLogic);
  PageLogicInstall(426, SpouseFieldsPageLogic);
  PageLogicInstall(427, FamilyFieldsPageLogic);
  PageLogicInstall(428, ChildrenFieldsPageLogic);
  PageLogicInstall(430, OutlinePageLogic);
  PageLogicInstall(435, WebPersonFieldsPageLogic);
  PageLogicInstall(433, IndentOutlinePageLogic);
  PageLogicInstall(436, AhnentafelMiscPageLogic);
  PageLogicInstall(444, NameSetupPageLogic);
  PageLogicInstall(424, SortingFieldsPageLogic);
  PageLogicInstall(429, FieldFormatPageLogic);
  PageLogicInstall(431, GenerationPrefixPageLogic);
  PageLogicInstall(432, RegisterMiscPageLogic);
  PageLogicInstall(437, ParentsOfSpousePageLogic);
  PageLogicInstall(445, IncludeSiblingsPageLogic);
  PageLogicInstall(446, IncludeSpousesPageLogic);
  PageLogicInstall(447, EventFormatPageLogic);
}
