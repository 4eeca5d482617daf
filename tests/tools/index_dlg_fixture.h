// The Index and list-window dialog tests' family file and how they drive the dialogs: steps
// run one after the other inside the modal loops, pick-list popups worked by the pointer and
// Enter, and the shell's card and Trash as the dialogs see them.
#pragma once

#include "tests/artifacts.h"
#include "tests/tools/name_index_fixture.h"

#include "core/person_links.h"
#include "core/person_queries.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/list_view_internal.h"
#include "tools/prev_lists.h"
#include "tools/services/tools_shell.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/numcontrol.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace index_dlg_test {

// The Trash as the shell keeps it, for the dialogs' questions.
inline std::vector<int32_t> gTrash;
inline int16_t TrashFind(int32_t id) {
  auto it = std::find(gTrash.begin(), gTrash.end(), id);
  return it == gTrash.end() ? -1 : static_cast<int16_t>(it - gTrash.begin());
}
inline void TrashRemove(int16_t at) {
  gTrash.erase(gTrash.begin() + at);
}

// The card window: what it was told.
inline std::vector<LParam> gCardFamilies;
inline WinHandle gCard = 0;
inline intptr_t CardProc(WinHandle, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_COMMAND && WinLoWord(wParam) == 700) gCardFamilies.push_back(lParam);
  return msg == WM_INITDIALOG ? 1 : 0;
}

// Steps run one after the other inside the modal loops; each one's input comes before the
// next step.
using Step = std::function<void(WinHandle)>;
inline bool gPopupPending = false; // a step's popup has not taken its keys yet
inline int32_t gSettle = 0;        // calls to let pass before the next step
inline std::string gAwaited;       // the caption of the dialog the next step waits for
inline void RunFrom(std::shared_ptr<std::vector<Step>> steps, size_t i) {
  if (i >= steps->size()) return;
  WinTestCall([steps, i] {
    // A dialog's initialisation may take queued input (a pick list asks for the mouse
    // buttons): wait until the dialog is up.
    if (!WinGetActive() || !WinIsVisible(WinGetActive()) || gPopupPending) return RunFrom(steps, i);
    // A closed popup lets the windows behind it repaint for a while, taking queued input
    // as it does: the next step waits until its caller has the choice.
    if (gSettle > 0 && gSettle--) return RunFrom(steps, i);
    if (!gAwaited.empty()) {
      if (WinGetTextString(WinGetActive()) != gAwaited) return RunFrom(steps, i);
      gAwaited.clear();
    }
    (*steps)[i](WinGetActive());
    RunFrom(steps, i + 1);
  });
}
inline void Steps(std::vector<Step> steps) {
  RunFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0);
}

inline WinPoint ControlPoint(WinHandle dlg, int32_t id) {
  WinRect r;
  WinGetWindowRect(DlgGetItem(dlg, id), &r);
  WinPoint p{r.left + 6, (r.top + r.bottom) / 2};
  WinScreenToClient(dlg, &p);
  return p;
}
inline void Click(WinHandle dlg, int32_t id) {
  WinPoint p = ControlPoint(dlg, id);
  WinTestClick(dlg, p.x, p.y);
}

// Presses a drop-down control and takes item n of the popup it opens (0: Esc).
inline void WhenPopup(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenPopup(fn);
  });
}
inline Step Choose(int32_t id, int16_t n, int16_t count) {
  return [id, n, count](WinHandle dlg) {
    WinPoint p = ControlPoint(dlg, id);
    gPopupPending = true;
    WinTestMouseButton(VK_LBUTTON, true, dlg, p.x, p.y);
    WinTestMouseButton(VK_LBUTTON, false, dlg, p.x, p.y);
    WhenPopup([n, count](WinHandle popup) {
      WinRect r;
      WinGetWindowRect(popup, &r);
      int32_t row = (r.bottom - r.top - 2) / count;
      if (n > 0) WinTestMouseMove(popup, 30, 1 + (n - 1) * row + row / 2);
      WinTestKeyPress(n > 0 ? VK_RETURN : VK_ESCAPE);
      WinTestCall([] {
        gPopupPending = false;
        gSettle = 12000;
      });
    });
  };
}
inline Step Type(const char* text, uint32_t pauseBefore = 0) {
  return [text, pauseBefore](WinHandle) {
    if (pauseBefore) WinTestAdvanceClock(pauseBefore);
    WinTestText(text);
  };
}
inline Step Key(int32_t vk) {
  return [vk](WinHandle) { WinTestKeyPress(vk); };
}
// The next step waits until the dialog with that caption is up.
inline Step Await(const char* caption) {
  return [caption](WinHandle) { gAwaited = caption; };
}
inline Step ClickOn(int32_t id) {
  return [id](WinHandle dlg) { Click(dlg, id); };
}

// The model of the dialog's list, read through its window.
inline MemHandle ModelOf(WinHandle dlg) {
  MemHandle state = gIndexListWnds.Get(DlgGetItem(dlg, 104));
  return state ? MemLocked<IndexListWnd>(state)->model : 0;
}

// The Find ID# dialog, answering the id the test chose.
inline int32_t gFindIdAnswer = 0;
inline int16_t FakeFindId(WinHandle w, int16_t code, const DlgLogicArgs& args) {
  if (code == DLG_INIT) {
    *reinterpret_cast<int32_t*>(args.a) = gFindIdAnswer;
    WinPostMessage(w, WM_COMMAND, IDOK, 0);
  }
  return code == IDOK ? IDOK : 0;
}

constexpr int16_t M = 1, F = 2;
struct Someone {
  const char* first;
  const char* last;
  int16_t sex;
};
// Ids 1 to 30 in this order; every one of them has a family of his own.
inline const Someone kPeople[] = {
    {"John", "Adams", M},    {"Mary", "Adams", F},  {"Peter", "Baker", M}, {"Anne", "Baker", F},
    {"Tom", "Dale", M},      {"Jane", "Doe", F},    {"John", "Smith", M},  {"Mary", "Smith", F},
    {"Paul", "Smithson", M}, {"Rose", "Smythe", F}, {"Carl", "Snow", M},   {"Lucy", "Snow", F},
    {"Adam", "Evans", M},    {"Eve", "Evans", F},   {"Fred", "Ford", M},   {"Gina", "Ford", F},
    {"Hank", "Grant", M},    {"Ida", "Grant", F},   {"Jack", "Hale", M},   {"Kate", "Hale", F},
    {"Luke", "Irwin", M},    {"Maud", "Irwin", F},  {"Ned", "Jones", M},   {"Olga", "Jones", F},
    {"Otto", "Klein", M},    {"Pia", "Klein", F},   {"Quin", "Lowe", M},   {"Ruth", "Lowe", F},
    {"Sam", "Moore", M},     {"Tess", "Moore", F},
};
constexpr int32_t kCount = 30;
constexpr int32_t kInTrash = 31;    // Zack Trask, no family, in the Trash
constexpr int32_t kNoFamily = 32;   // Ulf Smithers, no family
constexpr int32_t kUnknownSex = 33; // Val Unwin, sex unknown, with a family

class IndexDialog : public NameIndexTest {
protected:
  void SetUp() override {
    NameIndexTest::SetUp();
    WinTestReset();
    CtlRegisterClasses();
    IndexListRegisterClass();
    ToolsInstallDialogLogic();
    ToolsInstallShellServices({[] { return gCard; }, TrashFind, TrashRemove});
    ListViewTestResetTyping();
    MsgBoxTestReset(1);
    gTrash.clear();
    gCardFamilies.clear();
    gCard = 0;
    gPopupPending = false;
    gSettle = 0;
    gAwaited.clear();
  }
  void TearDown() override {
    DlgShellTestTemplate(130, nullptr);
    DlgLogicRemoveAll();
    ToolsInstallShellServices({});
    WinTestUseManualClock(false);
    WinTestReset();
    gCard = 0;
    NameIndexTest::TearDown();
  }

  void Family() {
    CreateFamilyFile();
    int32_t id = 1;
    for (const Someone& p : kPeople)
      Person(id++, p.first, p.last, p.sex);
    Person(kInTrash, "Zack", "Trask", M);
    Person(kNoFamily, "Ulf", "Smithers", M);
    Person(kUnknownSex, "Val", "Unwin", 0);
    OpenIndex();
    for (int32_t i = 1; i <= kCount; ++i)
      ASSERT_GT(PersonEnsureFamily(i), 0);
    ASSERT_GT(PersonEnsureFamily(kUnknownSex), 0);
    gTrash = {kInTrash};
    std::memset(gFileSettings + FS_OFF_INDEX_OPTIONS, 0, 32);
    SettingsSetLong(FS_OFF_INDEX_LAST_PERSON, 0);
  }
  static int32_t FamilyOf(int32_t person) { return PersonGetPreferredFamily(person); }
  static ListViewSettings IndexSettings() {
    ListViewSettings s;
    std::memcpy(&s, gFileSettings + FS_OFF_INDEX_OPTIONS, sizeof s);
    return s;
  }
  void MakeCard() {
    ResDlgTemplate t;
    t.style = WS_POPUP;
    t.cx = 40, t.cy = 20;
    gCard = DlgCreateIndirectParam(t, 0, CardProc, 0);
  }
};

} // namespace index_dlg_test

using namespace index_dlg_test;
