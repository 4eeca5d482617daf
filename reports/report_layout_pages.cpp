// Switch pages of the layout dialog: check boxes and radio groups over the layout header.
#include "reports/report_layout_pages.h"

#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/services/page_logic.h"

namespace {

// The page's layout while a call runs; null without one (the page then does nothing).
class LayoutAccess {
public:
  explicit LayoutAccess(intptr_t data) : h_(static_cast<MemHandle>(data)) {
    if (h_ && MemSize(h_) >= sizeof(ReportLayout)) p_ = static_cast<ReportLayout*>(MemLock(h_));
  }
  ~LayoutAccess() {
    if (p_) MemUnlock(h_);
  }
  LayoutAccess(const LayoutAccess&) = delete;
  LayoutAccess& operator=(const LayoutAccess&) = delete;
  ReportLayout* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

private:
  MemHandle h_;
  ReportLayout* p_ = nullptr;
};

bool Checked(WinHandle page, int32_t id) {
  return DlgIsButtonChecked(page, id) == BST_CHECKED;
}

void Check(WinHandle page, int32_t id, bool on) {
  DlgCheckButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

template <typename T> void Load(WinHandle page, int32_t id, T value) {
  Check(page, id, value != 0);
}
template <typename T> void Store(WinHandle page, int32_t id, T& value) {
  value = static_cast<T>(Checked(page, id) ? 1 : 0);
}

// The answer every page gives: its controls may go at DLG_DESTROY.
int16_t Done(int16_t code) {
  return code == DLG_DESTROY ? DLG_DESTROY : 0;
}

} // namespace

int16_t SortingFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    Check(page, l->orderSwitch ? 101 : 100, true);
    Load(page, 102, l->notesLast);
  } else if (code == DLG_SAVE) {
    l->orderSwitch = Checked(page, 101) ? 1 : 0;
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
    Load(page, 102, l->orderSwitch);
  } else if (code == DLG_SAVE) {
    Store(page, 101, l->childrenSwitch);
    Store(page, 102, l->orderSwitch);
  }
  return Done(code);
}

int16_t ParentsOfSpousePageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  switch (code) {
  case DLG_INIT:
    Load(page, 100, l->parentDates);
    Check(page, l->longDates ? 102 : 101, true);
    [[fallthrough]];
  case DLG_REFRESH:
  case 100: {
    bool dates = Checked(page, 100);
    WinEnable(DlgGetItem(page, 101), dates);
    WinEnable(DlgGetItem(page, 102), dates);
    break;
  }
  case DLG_SAVE:
    Store(page, 100, l->parentDates);
    l->longDates = Checked(page, 102) ? 1 : 0;
    break;
  default: break;
  }
  return Done(code);
}

int16_t IncludeSiblingsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  LayoutAccess l(data);
  if (!l) return Done(code);
  if (code == DLG_INIT) {
    Check(page, l->siblingsAll ? 102 : l->siblingsSource ? 101 : 100, true);
    Load(page, 104, l->siblingFields);
  } else if (code == DLG_SAVE) {
    bool all = Checked(page, 102);
    l->siblingsAll = all ? 1 : 0;
    l->siblingsSource = all || Checked(page, 101) ? 1 : 0;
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

void ReportLayoutPagesInstall() {
  PageLogicInstall(424, SortingFieldsPageLogic);
  PageLogicInstall(429, FieldFormatPageLogic);
  PageLogicInstall(431, GenerationPrefixPageLogic);
  PageLogicInstall(432, RegisterMiscPageLogic);
  PageLogicInstall(437, ParentsOfSpousePageLogic);
  PageLogicInstall(445, IncludeSiblingsPageLogic);
  PageLogicInstall(446, IncludeSpousesPageLogic);
  PageLogicInstall(447, EventFormatPageLogic);
}
