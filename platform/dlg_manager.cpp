// The dialog manager: builds a dialog and its controls from a template, runs the modal loop,
// and gives dialogs their default behaviour. Each dialog's state lives in a table keyed by
// its window, made before the window exists (so the procedure sees WM_NCCREATE) and removed
// at WM_NCDESTROY.
#include "platform/dlg_internal.h"

#include <map>
#include <memory>

namespace {

// Turns a template into a window with controls and routes the messages of dialogs through their
// procedures. CreateDialog puts a fresh state in gPending, and the first message to reach
// DlgDefProc moves it into this table; from then on functions look it up by window. DlgDefProc
// asks the dialog's procedure first and falls back on DefaultHandling. Modal dialogs add a message
// loop that runs until DlgEnd marks the state as ended, and then destroy the window. Any call into
// a procedure may destroy the dialog, so the state is looked up again after it.
std::map<WinHandle, std::unique_ptr<DlgState>>& States() {
  static std::map<WinHandle, std::unique_ptr<DlgState>> states;
  return states;
}
// The state of the dialog being created, claimed at its first message.
std::unique_ptr<DlgState> gPending;
// The resource id of the template being made into a dialog (0: a template in memory).
uint16_t gCreatingTemplate = 0;
DlgHelpHandler gHelpHandler = nullptr;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// owns becomes true only for a font created here; the stock font is shared and must not be
// deleted. The height is negative to ask for character height rather than cell height: 9 points at
// 96 dpi give -12.
GdiFont MakeTemplateFont(const ResDlgTemplate& t, bool& owns) {
  owns = false;
  if (!t.hasFont) return GdiGetStockObject(DEFAULT_GUI_FONT);
  GdiDC screen = GdiCreateScreenDC();
  int32_t dpi = screen ? GdiGetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) GdiDeleteDC(screen);
  int32_t height = -DlgMulDiv(t.pointSize, dpi, 72);
  GdiFont f = GdiCreateFont(height, t.weight, t.italic, false, t.faceName);
  if (!f) return GdiGetStockObject(DEFAULT_GUI_FONT);
  owns = true;
  return f;
}

DlgBaseUnits MeasureBaseUnits(GdiFont font) {
  GdiDC dc = GdiCreateScreenDC();
  // Without a DC the 52 letters are taken as 6 pixels wide each, 312 in all, and the line as 13
  // high. DlgGetBaseUnits uses the same values for a window that is no dialog.
  if (!dc) return DlgBaseUnitsFromFont(26 * 2 * 6, 13);
  GdiFont old = GdiSelectObject(dc, font);
  GdiSize ext = GdiGetTextExtent(dc, kAlphabet);
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  GdiSelectObject(dc, old);
  GdiDeleteDC(dc);
  return DlgBaseUnitsFromFont(ext.cx, tm.height);
}

// An ordinal text becomes its number after a "#", so ordinal 5 is passed to the control as "#5".
std::string ItemText(const ResDlgItem& item) {
  if (item.text.isOrdinal) return "#" + std::to_string(item.text.ordinal);
  return item.text.text;
}

// Messages whose answer is the procedure's own result rather than DWL_MSGRESULT.
bool AnswersDirectly(uint32_t msg) {
  switch (msg) {
  case WM_INITDIALOG:
  case WM_CTLCOLORMSGBOX:
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSCROLLBAR:
  case WM_CTLCOLORSTATIC:
  case WM_COMPAREITEM:
  case WM_VKEYTOITEM:
  case WM_CHARTOITEM: return true;
  default: return false;
  }
}

// The push button that is the default now: the one DM_SETDEFID named, else the first that
// says it is a default push button.
WinHandle FindDefaultButton(WinHandle hDlg, int32_t defId) {
  if (defId) return WinGetItem(hDlg, static_cast<uint32_t>(defId));
  WinHandle found = 0;
  WinEnumChildren(hDlg, [&](WinHandle child) {
    // Only direct children count, so a default button inside a nested dialog is not taken for this
    // one's.
    if (WinGetParent(child) == hDlg &&
        (WinSendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      found = child;
      return false;
    }
    return true;
  });
  return found;
}

// The old default is looked up before defId changes, as the search depends on it. Only controls
// that report themselves as push buttons are restyled, so an id naming an edit field leaves its
// style alone. The id is stored even when no control has it.
void SetDefaultId(WinHandle hDlg, DlgState& st, int32_t id) {
  WinHandle old = FindDefaultButton(hDlg, st.defId);
  WinHandle now = WinGetItem(hDlg, static_cast<uint32_t>(id));
  if (old && old != now && (WinSendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    WinSendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 1);
  if (now && (WinSendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    WinSendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
  st.defId = id;
}

void SaveFocus(DlgState& st) {
  WinHandle f = WinGetFocus();
  // Focus outside the dialog is ignored, which keeps the last control remembered here.
  if (f && WinIsChild(st.hwnd, f)) st.lastFocus = f;
}

void RestoreFocus(DlgState& st) {
  WinHandle f = st.lastFocus;
  // The remembered control may have been destroyed or moved elsewhere since; then the first tab
  // stop takes its place.
  if (!f || !WinIsWindow(f) || !WinIsChild(st.hwnd, f)) f = DlgGetNextTabItem(st.hwnd, 0, false);
  if (f) WinSetFocus(f);
}

LResult DefaultHandling(WinHandle hDlg, DlgState* st, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_ERASEBKGND: {
    WinRect rc;
    WinGetClientRect(hDlg, &rc);
    GdiDC dc = static_cast<GdiDC>(wParam);
    // Sent to the dialog itself, so its procedure can choose the brush; 0 means the button face
    // colour.
    GdiBrush b = static_cast<GdiBrush>(
        WinSendMessage(hDlg, WM_CTLCOLORDLG, wParam, static_cast<LParam>(hDlg)));
    GdiFillRect(dc, rc, b ? b : GdiGetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  case WM_CLOSE: {
    WinHandle cancel = WinGetItem(hDlg, IDCANCEL);
    // Closing is turned into a press of Cancel and destroys nothing. A disabled Cancel button
    // blocks it, while a dialog without one still gets the command, with 0 as the control.
    if (!cancel || WinIsEnabled(cancel))
      WinPostMessage(hDlg, WM_COMMAND, WinMakeWParam(IDCANCEL, BN_CLICKED),
                     static_cast<LParam>(cancel));
    return 0;
  }
  case WM_HELP:
    if (gHelpHandler) gHelpHandler(st ? st->templateId : 0);
    return 1;
  case WM_GETFONT: return st ? static_cast<GdiObject>(st->font) : 0;
  case WM_SETFONT:
    if (st) {
      if (st->ownsFont && st->font != static_cast<GdiFont>(wParam)) GdiDeleteObject(st->font);
      st->font = static_cast<GdiFont>(wParam);
      st->ownsFont = false;
      st->base = MeasureBaseUnits(st->font);
    }
    return 0;
  case DM_GETDEFID: {
    if (!st) return 0;
    WinHandle b = FindDefaultButton(hDlg, st->defId);
    int32_t id = st->defId ? st->defId : (b ? static_cast<int32_t>(WinGetId(b)) : 0);
    return id ? WinMakeLParam(static_cast<uint32_t>(id), DC_HASDEFID) : 0;
  }
  case DM_SETDEFID:
    if (st) SetDefaultId(hDlg, *st, static_cast<int32_t>(wParam));
    return 1;
  case WM_NEXTDLGCTL: {
    WinHandle target;
    // A non-zero low word of lParam means wParam is the window to focus; otherwise wParam only
    // gives the direction, non-zero for backwards.
    if (lParam & 0xFFFF)
      target = static_cast<WinHandle>(wParam);
    else
      target = DlgGetNextTabItem(hDlg, WinGetFocus(), wParam != 0);
    if (target) {
      WinSetFocus(target);
      if (WinSendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        WinSendMessage(target, EM_SETSEL, 0, -1);
    }
    return 0;
  }
  case WM_ACTIVATE:
    if (st) {
      if (WinLoWord(wParam) == WA_INACTIVE)
        SaveFocus(*st);
      else
        RestoreFocus(*st);
    }
    return 0;
  case WM_SETFOCUS:
    if (st) RestoreFocus(*st);
    return 0;
  case WM_KILLFOCUS:
    if (st) SaveFocus(*st);
    return 0;
  case WM_GETDLGCODE: return 0;
  default: return WinDefProc(hDlg, msg, wParam, lParam);
  }
}

WinHandle CreateDialog(const ResDlgTemplate& t, WinHandle owner, DlgProc proc, LParam param,
                       bool modal) {
  DlgRegisterClasses();
  auto st = std::make_unique<DlgState>();
  st->modal = modal;
  // The id is taken and cleared at once, so a dialog made later from a template in memory does not
  // inherit it.
  st->templateId = gCreatingTemplate;
  gCreatingTemplate = 0;
  st->font = MakeTemplateFont(t, st->ownsFont);
  st->base = MeasureBaseUnits(st->font);

  WinRect rc = DlgUnitsToPixelRect(st->base, t.x, t.y, t.cx, t.cy);
  // The dialog stays hidden while its controls are made and WM_INITDIALOG runs; t.style still has
  // the bit and decides at the end whether to show it.
  uint32_t style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  WinRect frame = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
  // The template gives the size of the client area; this grows it to the outer size that WinCreate
  // needs.
  WinAdjustWindowRect(&frame, style, t.exStyle);
  int32_t x = rc.left, y = rc.top;
  // A dialog of the program's own that names no place of its own (0, 0 of its owner) would
  // cover the frame's menu bar, which here lies inside the client area: it is centred as
  // DS_CENTER asks, and may be moved on from there by its procedure.
  bool unplaced = t.x == 0 && t.y == 0 && !(style & WS_CHILD) && !(style & DS_ABSALIGN);
  if ((style & DS_CENTER) || unplaced) {
    WinRect work = WinGetWorkArea();
    // A frame 300 wide in a work area from 0 to 1024 starts at x 362.
    x = work.left + ((work.right - work.left) - (frame.right - frame.left)) / 2;
    y = work.top + ((work.bottom - work.top) - (frame.bottom - frame.top)) / 2;
  } else if (owner && !(style & DS_ABSALIGN) && !(style & WS_CHILD)) {
    WinPoint p{x, y};
    WinClientToScreen(owner, &p);
    x = p.x, y = p.y;
  }
  std::string klass = t.windowClass.isOrdinal || t.windowClass.text.empty() ? std::string(DLG_CLASS)
                                                                            : t.windowClass.text;

  gPending = std::move(st);
  // Moving the unique_ptr into the table leaves the object where it is, so raw stays valid after
  // DlgDefProc claims it.
  DlgState* raw = gPending.get();
  WinHandle hDlg = WinCreate(t.exStyle, klass.c_str(), t.title.c_str(), style, x, y,
                             frame.right - frame.left, frame.bottom - frame.top, owner, 0, param);
  if (gPending) { // the window never reached the dialog procedure
    gPending.reset();
    if (hDlg) WinDestroy(hDlg);
    return 0;
  }
  // This must come before any use of raw: a window that failed after claiming its state may have
  // dropped it at WM_NCDESTROY.
  if (!hDlg) return 0;
  raw->proc = proc; // like its window, the procedure sees nothing of the creation

  for (const ResDlgItem& item : t.items) {
    WinRect ir = DlgUnitsToPixelRect(raw->base, item.x, item.y, item.cx, item.cy);
    std::string text = ItemText(item);
    LParam createData =
        item.creationData.empty() ? 0 : reinterpret_cast<LParam>(item.creationData.data());
    WinHandle child =
        WinCreate(item.exStyle, item.klass.c_str(), text.c_str(),
                  (item.style | WS_CHILD) & ~WS_POPUP, ir.left, ir.top, ir.right - ir.left,
                  ir.bottom - ir.top, hDlg, static_cast<uint32_t>(item.id & 0xFFFF), createData);
    if (!child) {
      // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise the whole dialog
      // is given up.
      if (t.style & DS_NOFAILCREATE) continue;
      WinDestroy(hDlg);
      return 0;
    }
    WinSendMessage(child, WM_SETFONT, raw->font, 0);
  }

  WinHandle first = DlgGetNextTabItem(hDlg, 0, false);
  if (WinSendMessage(hDlg, WM_INITDIALOG, first, param) && WinIsWindow(hDlg)) {
    // Looked up again because the procedure may have disabled, hidden or removed controls during
    // WM_INITDIALOG.
    first = DlgGetNextTabItem(hDlg, 0, false);
    if (first) {
      WinSetFocus(first);
      if (WinSendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        WinSendMessage(first, EM_SETSEL, 0, -1);
    }
  }
  if (!WinIsWindow(hDlg)) return 0;
  // A procedure that already called DlgEnd in WM_INITDIALOG must not have its dialog flash up.
  if (DlgState* s = DlgFindState(hDlg); s && !s->ended && (t.style & WS_VISIBLE)) {
    WinShow(hDlg, SW_SHOWNORMAL);
    WinUpdate(hDlg);
  }
  return hDlg;
}

} // namespace

DlgState* DlgFindState(WinHandle hDlg) {
  auto it = States().find(hDlg);
  return it == States().end() ? nullptr : it->second.get();
}

WinHandle DlgOwningDialog(WinHandle hwnd) {
  // The search starts at the parent, so a dialog does not find itself. It stops after the first
  // window that is not a child, so owners of pop-up windows are not searched.
  for (WinHandle w = WinGetParent(hwnd); w; w = WinGetParent(w)) {
    if (DlgFindState(w)) return w;
    if (!(WinGetStyle(w) & WS_CHILD)) break;
  }
  return 0;
}

LResult DlgDefProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam) {
  DlgState* st = DlgFindState(hDlg);
  // An unknown window while a state is pending is the dialog being created, and this is its first
  // message.
  if (!st && gPending) {
    gPending->hwnd = hDlg;
    st = gPending.get();
    States()[hDlg] = std::move(gPending);
  }
  if (st && st->proc) {
    // Cleared before each call, so a procedure that sets no result answers 0 and not the value
    // left by an earlier message.
    WinSetLong(hDlg, DWL_MSGRESULT, 0);
    intptr_t handled = st->proc(hDlg, msg, wParam, lParam);
    st = DlgFindState(hDlg); // the procedure may have destroyed the dialog
    // The dialog's state goes with its window even when the procedure took WM_NCDESTROY.
    if (handled && msg != WM_NCDESTROY) {
      if (AnswersDirectly(msg)) return handled;
      return WinGetLong(hDlg, DWL_MSGRESULT);
    }
    // Zero tells CreateDialog to leave the focus where the procedure put it. A dialog without a
    // procedure reaches the answer 1 below and gets the focus on its first tab stop.
    if (msg == WM_INITDIALOG) return 0;
  }
  if (msg == WM_NCDESTROY) {
    // The font is released before the state that records its ownership is erased; st dangles after
    // the erase, so this branch returns without using it.
    if (st && st->ownsFont) GdiDeleteObject(st->font);
    States().erase(hDlg);
    return WinDefProc(hDlg, msg, wParam, lParam);
  }
  if (msg == WM_INITDIALOG) return 1;
  return DefaultHandling(hDlg, st, msg, wParam, lParam);
}

bool DlgEnd(WinHandle hDlg, intptr_t result) {
  DlgState* st = DlgFindState(hDlg);
  if (!st) return false;
  // Nothing is destroyed here, since the caller is usually the dialog's own procedure. The modal
  // loop sees the flag before it fetches another message.
  st->ended = true;
  st->result = result;
  if (!st->modal) WinShow(hDlg, SW_HIDE);
  return true;
}

uint16_t DlgGetTemplateId(WinHandle hDlg) {
  DlgState* st = DlgFindState(hDlg);
  return st ? st->templateId : 0;
}

DlgHelpHandler DlgSetHelpHandler(DlgHelpHandler handler) {
  DlgHelpHandler before = gHelpHandler;
  gHelpHandler = handler;
  return before;
}

bool DlgIsModalRunning(WinHandle hDlg) {
  DlgState* st = DlgFindState(hDlg);
  return st && st->modal && !st->ended;
}

DlgBaseUnits DlgGetBaseUnits(WinHandle hDlg) {
  DlgState* st = DlgFindState(hDlg);
  return st ? st->base : DlgBaseUnitsFromFont(26 * 2 * 6, 13);
}

bool DlgMapRect(WinHandle hDlg, WinRect* rect) {
  // For a window that is no dialog the rectangle is left unchanged.
  if (!rect || !DlgFindState(hDlg)) return false;
  DlgBaseUnits b = DlgGetBaseUnits(hDlg);
  *rect = {DlgUnitsToPixelsX(b, rect->left), DlgUnitsToPixelsY(b, rect->top),
           DlgUnitsToPixelsX(b, rect->right), DlgUnitsToPixelsY(b, rect->bottom)};
  return true;
}

WinHandle DlgCreateIndirectParam(const ResDlgTemplate& tmpl, WinHandle owner, DlgProc proc,
                                 LParam param) {
  return CreateDialog(tmpl, owner, proc, param, false);
}

WinHandle DlgCreateParam(uint16_t templateId, WinHandle owner, DlgProc proc, LParam param) {
  ResDlgTemplate t;
  if (!ResLoadDialog(templateId, t)) return 0;
  // Set only once the template has loaded, so a failed load leaves no id behind for the next
  // dialog.
  gCreatingTemplate = templateId;
  return DlgCreateIndirectParam(t, owner, proc, param);
}

intptr_t DlgBoxIndirectParam(const ResDlgTemplate& tmpl, WinHandle owner, DlgProc proc,
                             LParam param) {
  // An owner that is a child window is replaced by its top-level window.
  if (owner && (WinGetStyle(owner) & WS_CHILD)) owner = WinGetAncestorTop(owner);
  WinHandle hDlg = CreateDialog(tmpl, owner, proc, param, true);
  if (!hDlg) return -1;
  DlgState* st = DlgFindState(hDlg);
  // Remembered so that an owner that was already disabled, for instance by another modal dialog,
  // is not enabled at the end. This comes after creation, so a failure above leaves the owner as
  // it was.
  bool ownerWasEnabled = owner && WinIsEnabled(owner);
  if (ownerWasEnabled) WinEnable(owner, false);
  if (st && !st->ended) {
    WinShow(hDlg, SW_SHOWNORMAL);
    WinSetActive(hDlg);
    WinUpdate(hDlg);
  }
  WinMsg msg{};
  // The state is fetched on each pass because a message may have destroyed the dialog; st is then
  // null and the result is IDCANCEL. A dialog ended in WM_INITDIALOG never enters the loop.
  while ((st = DlgFindState(hDlg)) && !st->ended) {
    if (!WinGetMessage(&msg, 0, 0, 0)) {
      // The loop is told to quit, or (headless) nothing could ever arrive: the dialog cannot
      // end otherwise, so it ends as cancelled.
      st->result = IDCANCEL;
      st->ended = true;
      break;
    }
    if (WinCallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    if (!DlgIsMessage(hDlg, &msg)) {
      WinTranslateMessage(&msg);
      WinDispatchMessage(&msg);
    }
  }
  intptr_t result = st ? st->result : IDCANCEL;
  // The owner is enabled before the dialog goes away, because a disabled window cannot take over
  // the activation and another program's window could come to the front.
  if (ownerWasEnabled) WinEnable(owner, true);
  if (WinIsWindow(hDlg)) {
    // Activation is passed on only if the dialog still has it, so a window the user switched to
    // meanwhile keeps it.
    if (owner && WinGetActive() == hDlg) WinSetActive(owner);
    WinDestroy(hDlg);
  }
  return result;
}

intptr_t DlgBoxParam(uint16_t templateId, WinHandle owner, DlgProc proc, LParam param) {
  ResDlgTemplate t;
  if (!ResLoadDialog(templateId, t)) return -1;
  gCreatingTemplate = templateId;
  return DlgBoxIndirectParam(t, owner, proc, param);
}
