// Shared between the dialog manager and the system controls: each dialog's state and the
// small drawing helpers the controls have in common.
#pragma once

#include "platform/dlg.h"
#include "platform/win.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct DlgState {
  WinHandle hwnd = 0;
  DlgProc proc = nullptr;
  GdiFont font = 0;
  bool ownsFont = false;
  DlgBaseUnits base;
  int32_t defId = 0; // 0: none set by DM_SETDEFID; the default push button decides
  bool modal = false;
  bool ended = false;
  intptr_t result = 0;
  WinHandle lastFocus = 0;
  uint16_t templateId = 0; // the resource the dialog was made from; 0 for one in memory
};

DlgState* DlgFindState(WinHandle hDlg);
// The dialog a control lives in (its nearest ancestor with dialog state), or 0.
WinHandle DlgOwningDialog(WinHandle hwnd);

// The per-window state of a control class, made at WM_NCCREATE and dropped at WM_NCDESTROY.
template <typename T> class CtlStateTable {
public:
  T* Get(WinHandle h) {
    if (h == lastWindow_) return last_;
    auto it = map_.find(h);
    if (it == map_.end()) return nullptr;
    lastWindow_ = h;
    last_ = it->second.get();
    return last_;
  }
  T* Create(WinHandle h) {
    auto& slot = map_[h];
    slot = std::make_unique<T>();
    lastWindow_ = h;
    last_ = slot.get();
    return last_;
  }
  void Destroy(WinHandle h) {
    if (h == lastWindow_) lastWindow_ = 0, last_ = nullptr;
    map_.erase(h);
  }

private:
  std::unordered_map<WinHandle, std::unique_ptr<T>> map_;
  WinHandle lastWindow_ = 0;
  T* last_ = nullptr;
};

// Each control class registers itself; DlgRegisterClasses calls them in turn.
void CtlRegisterButton();
void CtlRegisterStatic();
void CtlRegisterEdit();
void CtlRegisterListBox();
void CtlRegisterComboBox();
void CtlRegisterScrollBar();
void CtlRegisterStatusBar();

// Drawing helpers of the controls.
// The brush the parent chooses through WM_CTLCOLOR* (0 when it leaves it to the control),
// with the DC's text and background colours set to the defaults first.
GdiBrush CtlParentBrush(WinHandle hwnd, GdiDC dc, uint32_t ctlColorMsg, int defaultColor);
// Selects the control's font (WM_GETFONT, else the dialog font) and answers the old one.
GdiFont CtlSelectFont(WinHandle hwnd, GdiDC dc);
// Notifies the parent: WM_COMMAND (id, code) with the control's window.
void CtlNotify(WinHandle hwnd, uint32_t code);
// The height of one text line in font (0: the control's font, as CtlSelectFont picks it); 13
// when the font gives none.
int32_t CtlLineHeight(WinHandle hwnd, GdiFont font);
// Paints a 3-D frame: raised (a button face) or sunken (a field).
void CtlDrawFrame3D(GdiDC dc, WinRect rc, bool sunken);
// A small filled triangle pointing down (drop-down arrows) or in another direction
// (0 up, 1 down, 2 left, 3 right), centred in rc.
void CtlDrawArrow(GdiDC dc, const WinRect& rc, int direction, bool enabled);
// The text a control shows, from WM_GETTEXT.
std::string CtlWindowText(WinHandle hwnd);

// Private messages between a combo box and the list it drops down.
constexpr uint32_t CTL_LB_SETCOMBO = WM_USER + 0x7F0; // wParam: the combo box (0: none)
constexpr uint32_t CTL_CB_LISTDONE = WM_USER + 0x7F1; // wParam: 1 chosen, 0 cancelled
// Draws a list item's text with tab stops (pixels from the item's left; none: every
// eight average characters).
void CtlDrawTabbedText(GdiDC dc, int32_t x, int32_t y, std::string_view text,
                       const std::vector<int32_t>& stopsPx);
