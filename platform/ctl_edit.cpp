// The EDIT class: single-line fields that scroll sideways and multi-line fields broken at
// CR LF, with selection by keyboard and mouse, the clipboard, a length limit, read-only,
// upper and lower case, digits only, password characters and one level of undo.
#include "platform/ctl_clipboard_text.h"
#include "platform/ctl_edit_text.h"
#include "platform/dlg_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// Gap in pixels between the text and the left and right edges of the client area.
constexpr int32_t kMargin = 2;

// What one field keeps between messages. A font of 0 means none was set and CtlSelectFont picks
// one; a passwordChar of 0 means the text is drawn as it is. The tracking flag is true while a
// drag with the left button extends the selection.
struct EditState {
  CtlEditText text;
  GdiFont font = 0;
  int32_t scrollX = 0; // single-line: pixels scrolled to the left
  int32_t topLine = 0; // multi-line: first line shown
  bool tracking = false;
  char passwordChar = 0;
};

// An entry lives from WM_NCCREATE to WM_NCDESTROY; EditProc looks it up for the messages in
// between.
CtlStateTable<EditState> gEdits;

// Asks for no background erase, since Paint fills the whole client area itself.
void Redraw(WinHandle w) {
  WinInvalidateRect(w, nullptr, false);
}

// The text drawn for a line: password characters stand in for each character.
std::string Shown(const EditState& st, std::string_view s) {
  if (!st.passwordChar) return std::string(s);
  // One mask character per byte keeps the length equal, so offsets into the text are also valid in
  // the shown string. HitTest, ScrollToCaret and Paint rely on this.
  return std::string(s.size(), st.passwordChar);
}

// Holds a DC with the field's font selected for as long as text is being measured. The destructor
// puts the old font back before it releases the DC. Pass it by reference, because a copy would
// release the same DC twice.
struct Measure {
  WinHandle w;
  GdiDC dc;
  GdiFont old;
  int32_t lineHeight = 13;
  Measure(WinHandle win, EditState& st) : w(win) {
    dc = WinGetDC(w);
    old = st.font ? GdiSelectObject(dc, st.font) : CtlSelectFont(w, dc);
    GdiTextMetrics tm{};
    if (GdiGetTextMetrics(dc, tm) && tm.height > 0) lineHeight = tm.height;
  }
  ~Measure() {
    GdiSelectObject(dc, old);
    WinReleaseDC(w, dc);
  }
  int32_t Width(std::string_view s) const { return s.empty() ? 0 : GdiGetTextExtent(dc, s).cx; }
};

// Gives a view into the control's text without the line break, so use it before the text changes.
// A line that does not exist gives an empty view.
std::string_view LineText(const EditState& st, int32_t line) {
  int32_t start = st.text.LineIndex(line);
  if (start < 0) return {};
  return std::string_view(st.text.Text())
      .substr(static_cast<size_t>(start), static_cast<size_t>(st.text.LineLength(line)));
}

// Horizontal offset of the line's text inside the client area (alignment of single lines).
int32_t LineOrigin(WinHandle w, const EditState& st, const Measure& m, std::string_view shown) {
  if (st.text.multiLine) return kMargin;
  WinRect rc;
  WinGetClientRect(w, &rc);
  uint32_t align = WinGetStyle(w) & 3;
  int32_t width = m.Width(shown);
  // The lower bound keeps the start of an overlong text visible. In a client area 100 wide,
  // centred text of width 40 starts at 30, while width 120 would give -10 and starts at the
  // margin, 2.
  if (align == ES_CENTER) return std::max(kMargin, (rc.right - width) / 2);
  if (align == ES_RIGHT) return std::max(kMargin, rc.right - kMargin - width);
  return kMargin - st.scrollX;
}

// The character offset nearest to a client point.
int32_t HitTest(WinHandle w, EditState& st, int32_t x, int32_t y) {
  Measure m(w, st);
  int32_t line = 0;
  if (st.text.multiLine) {
    line = std::clamp(st.topLine + y / m.lineHeight, 0, st.text.LineCount() - 1);
  }
  std::string shown = Shown(st, LineText(st, line));
  int32_t origin = LineOrigin(w, st, m, shown);
  // Extents are sums of whole-pixel advances: each boundary is the last one plus a character,
  // and once the point lies before a midpoint no later boundary is nearer.
  int32_t best = 0, prev = 0;
  // With characters 6 pixels wide the boundaries are 0, 6 and 12 and the midpoints 3 and 9. A
  // point 8 pixels into the text passes the first midpoint but not the second, so the result is 1.
  for (size_t i = 1; i <= shown.size(); ++i) {
    int32_t wi = prev + m.Width(std::string_view(shown).substr(i - 1, 1));
    if (x - origin < (prev + wi) / 2) break;
    best = static_cast<int32_t>(i);
    prev = wi;
  }
  return st.text.LineIndex(line) + best;
}

// Changes only topLine or scrollX; the caller has to redraw. Call it after the caret has moved, as
// it reads the caret from the text.
void ScrollToCaret(WinHandle w, EditState& st) {
  Measure m(w, st);
  WinRect rc;
  WinGetClientRect(w, &rc);
  int32_t caret = st.text.Caret();
  int32_t line = st.text.LineFromChar(caret);
  if (st.text.multiLine) {
    int32_t visible = std::max(1, rc.bottom / m.lineHeight);
    if (line < st.topLine) st.topLine = line;
    if (line >= st.topLine + visible) st.topLine = line - visible + 1;
    return;
  }
  if (WinGetStyle(w) & 3) return; // centred and right-aligned fields do not scroll
  std::string shown = Shown(st, st.text.Text());
  int32_t x = m.Width(std::string_view(shown).substr(0, static_cast<size_t>(caret)));
  int32_t room = rc.right - 2 * kMargin;
  // Scrolls a quarter of the width further than needed, so that typing on does not scroll at each
  // character. With room 96 and scrollX 0, a caret at 150 sets scrollX to 78 and is drawn 72
  // pixels into the room. Going back to 50 then sets scrollX to 26.
  if (x - st.scrollX > room) st.scrollX = x - room + room / 4;
  if (x < st.scrollX) st.scrollX = std::max(0, x - room / 4);
}

// The common end of a text edit made by key, clipboard, undo or EM_REPLACESEL. The notifications
// are sent, not posted, so the parent's handler runs inside this call; text, selection and scroll
// position must be final before it.
void Changed(WinHandle w, EditState& st) {
  ScrollToCaret(w, st);
  Redraw(w);
  CtlNotify(w, EN_UPDATE);
  CtlNotify(w, EN_CHANGE);
}

// Fills the background, draws each visible line in up to three runs (before, inside and after the
// selection), then draws the caret as a filled bar. The caret is part of the painting, so code
// that moves it must also call Redraw.
void Paint(WinHandle w, EditState& st) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w, &ps);
  if (!dc) return;
  WinRect rc;
  WinGetClientRect(w, &rc);
  // Read-only and disabled fields ask the parent with WM_CTLCOLORSTATIC and default to the button
  // face colour, so they look different from fields that can be edited.
  bool readOnlyLook = st.text.readOnly || !WinIsEnabled(w);
  GdiBrush bg = CtlParentBrush(w, dc, readOnlyLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                               readOnlyLook ? COLOR_BTNFACE : COLOR_WINDOW);
  GdiFillRect(dc, rc, bg);
  GdiFont old = st.font ? GdiSelectObject(dc, st.font) : CtlSelectFont(w, dc);
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  int32_t lh = tm.height > 0 ? tm.height : 13;
  // Read after CtlParentBrush, because the parent's handler may have set its own colours in the
  // DC. They are kept because drawing the selection overwrites them.
  GdiColor textColor = GdiGetTextColor(dc);
  GdiColor bkColor = GdiGetBkColor(dc);
  bool focused = WinGetFocus() == w;
  // Without ES_NOHIDESEL the selection is kept but not drawn while another window has the focus.
  bool showSel = focused || (WinGetStyle(w) & ES_NOHIDESEL);
  int32_t selStart = st.text.SelStart(), selEnd = st.text.SelEnd();
  int32_t lines = st.text.LineCount();
  // A single line is centred vertically, but never starts above the top edge when the font is
  // taller than the field.
  int32_t y0 = st.text.multiLine ? 0 : std::max(0, (rc.bottom - lh) / 2);
  GdiSetTextAlign(dc, TA_LEFT | TA_TOP);
  Measure m(w, st);
  for (int32_t line = st.text.multiLine ? st.topLine : 0; line < lines; ++line) {
    int32_t y = y0 + (line - (st.text.multiLine ? st.topLine : 0)) * lh;
    if (y >= rc.bottom) break;
    int32_t start = st.text.LineIndex(line);
    std::string shown = Shown(st, LineText(st, line));
    int32_t x = LineOrigin(w, st, m, shown);
    // Turns the selection's text offsets into offsets within this line. For a line that starts at
    // 10 with 5 characters and a selection from 12 to 20, a is 2 and b is 5. A line outside the
    // selection gets a equal to b, so its middle run is empty.
    int32_t a = std::clamp(selStart - start, 0, static_cast<int32_t>(shown.size()));
    int32_t b = std::clamp(selEnd - start, 0, static_cast<int32_t>(shown.size()));
    if (!showSel) a = b = 0;
    std::string_view sv = shown;
    std::string_view parts[3] = {sv.substr(0, static_cast<size_t>(a)),
                                 sv.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)),
                                 sv.substr(static_cast<size_t>(b))};
    for (int p = 0; p < 3; ++p) {
      if (parts[p].empty()) continue;
      if (p == 1) {
        GdiSetBkMode(dc, OPAQUE);
        GdiSetBkColor(dc, GdiGetSysColor(COLOR_HIGHLIGHT));
        GdiSetTextColor(dc, GdiGetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        GdiSetBkMode(dc, TRANSPARENT);
        GdiSetBkColor(dc, bkColor);
        // Colours are set again for each run, since the run after the selection would otherwise
        // keep the highlight colours.
        GdiSetTextColor(dc, WinIsEnabled(w) ? textColor : GdiGetSysColor(COLOR_GRAYTEXT));
      }
      GdiTextOut(dc, x, y, parts[p]);
      x += m.Width(parts[p]);
    }
    // A selection that runs over the line break shows one blank's width of it.
    if (showSel && selStart <= start + static_cast<int32_t>(shown.size()) &&
        selEnd > start + static_cast<int32_t>(shown.size()) && line + 1 < lines) {
      WinRect r = {x, y, x + 4, y + lh};
      GdiBrush hb = GdiGetSysColorBrush(COLOR_HIGHLIGHT);
      GdiFillRect(dc, r, hb);
    }
  }
  if (focused && WinIsEnabled(w)) {
    int32_t caret = st.text.Caret();
    int32_t line = st.text.LineFromChar(caret);
    int32_t start = st.text.LineIndex(line);
    std::string shown = Shown(st, LineText(st, line));
    int32_t x = LineOrigin(w, st, m, shown) +
                m.Width(std::string_view(shown).substr(0, static_cast<size_t>(caret - start)));
    int32_t y = y0 + (line - (st.text.multiLine ? st.topLine : 0)) * lh;
    WinRect r = {x, y, x + 1, y + lh};
    GdiFillRect(dc, r, GdiGetSysColorBrush(COLOR_WINDOWTEXT));
  }
  GdiSelectObject(dc, old);
  WinEndPaint(w, &ps);
}

void Copy(WinHandle w, EditState& st) {
  // A password field never puts its text on the clipboard, and an empty selection leaves the
  // clipboard's content alone.
  if (st.passwordChar || st.text.SelStart() == st.text.SelEnd()) return;
  CtlClipboardPutText(w, st.text.SelectedText());
}

// Returns true only if the text changed. The pasted text goes through ReplaceSel, so the read-only
// flag, the filters and the limit apply to it as they do to typing.
bool Paste(WinHandle w, EditState& st) {
  std::string s;
  if (!CtlClipboardGetText(w, s)) return false;
  if (!st.text.ReplaceSel(s)) return false;
  Changed(w, st);
  return true;
}

void Key(WinHandle w, EditState& st, int32_t vk) {
  // The high bit of the key state marks a key that is down, which makes the value negative.
  bool shift = WinGetKeyState(VK_SHIFT) < 0;
  bool ctrl = WinGetKeyState(VK_CONTROL) < 0;
  auto move = [&](CtlEditMove m) {
    st.text.Move(m, shift);
    ScrollToCaret(w, st);
    Redraw(w);
  };
  switch (vk) {
  case VK_LEFT: move(ctrl ? CTL_EDIT_WORD_LEFT : CTL_EDIT_LEFT); break;
  case VK_RIGHT: move(ctrl ? CTL_EDIT_WORD_RIGHT : CTL_EDIT_RIGHT); break;
  case VK_UP: move(CTL_EDIT_UP); break;
  case VK_DOWN: move(CTL_EDIT_DOWN); break;
  case VK_HOME: move(ctrl ? CTL_EDIT_TOP : CTL_EDIT_HOME); break;
  case VK_END: move(ctrl ? CTL_EDIT_BOTTOM : CTL_EDIT_END); break;
  case VK_DELETE:
    // Shift+Delete cuts: the selection is copied while it still exists, then DeleteForward removes
    // it. In a read-only field only the copy takes effect.
    if (shift) {
      Copy(w, st);
    }
    if (st.text.DeleteForward()) Changed(w, st);
    break;
  case VK_INSERT:
    if (ctrl) Copy(w, st);
    if (shift) Paste(w, st);
    break;
  default: break;
  }
}

// Ctrl with a letter arrives as the letter's place in the alphabet: 3 is Ctrl+C, 22 Ctrl+V, 24
// Ctrl+X and 26 Ctrl+Z. Backspace is 8. EditProc also passes 24 here for WM_CUT.
void Char(WinHandle w, EditState& st, unsigned char c) {
  switch (c) {
  case 1: // Ctrl+A
    st.text.SetSel(0, -1);
    Redraw(w);
    return;
  case 3: Copy(w, st); return;
  case 22: Paste(w, st); return;
  case 24:
    // Leaves before Copy, so that a cut refused by a read-only field does not replace the
    // clipboard's content.
    if (st.text.readOnly) return;
    Copy(w, st);
    if (!st.passwordChar && st.text.ReplaceSel("")) Changed(w, st);
    return;
  case 26:
    if (st.text.Undo()) Changed(w, st);
    return;
  case 8:
    if (st.text.Backspace()) Changed(w, st);
    return;
  case '\r':
    // Inside a dialog, Return breaks the line only with ES_WANTRETURN; outside one, a multi-line
    // field takes it without that style. In other cases it is dropped without a beep.
    if (st.text.multiLine && (WinGetStyle(w) & ES_WANTRETURN || !DlgOwningDialog(w))) {
      if (st.text.ReplaceSel("\r\n")) Changed(w, st);
    }
    return;
  default:
    if (c < ' ' || c == 127) return;
    char s[2] = {static_cast<char>(c), 0};
    // A refusal carries no reason, so the length decides the answer: a field at its limit sends
    // EN_MAXTEXT, while a letter typed into a digits-only field below its limit beeps.
    if (st.text.ReplaceSel(s))
      Changed(w, st);
    else if (st.text.Length() >= st.text.Limit())
      CtlNotify(w, EN_MAXTEXT);
    else
      WinMessageBeep(0);
    return;
  }
}

// Creates the state in WM_NCCREATE, looks it up for later messages and turns each into calls on
// the text object, followed by scrolling, redrawing and notifying where needed.
LResult EditProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_NCCREATE) {
    EditState* st = gEdits.Create(w);
    uint32_t style = WinGetStyle(w);
    st->text.multiLine = style & ES_MULTILINE;
    st->text.readOnly = style & ES_READONLY;
    st->text.upperCase = style & ES_UPPERCASE;
    st->text.lowerCase = style & ES_LOWERCASE;
    st->text.digitsOnly = style & ES_NUMBER;
    // Tests the multiLine flag set above: a multi-line field ignores ES_PASSWORD.
    if ((style & ES_PASSWORD) && !st->text.multiLine) st->passwordChar = '*';
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    if (cs && cs->name) st->text.SetText(cs->name);
    return WinDefProc(w, msg, wp, lp);
  }
  EditState* st = gEdits.Get(w);
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get default
  // handling.
  if (!st) return WinDefProc(w, msg, wp, lp);
  switch (msg) {
  case WM_NCDESTROY: gEdits.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_GETDLGCODE: {
    LResult code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    auto* m = reinterpret_cast<const WinMsg*>(lp);
    // Claims all keys only when the dialog asks about a Return that this field wants as a line
    // break. Other keys, such as Tab and Escape, are not claimed this way.
    if (st->text.multiLine && m && m->message == WM_KEYDOWN &&
        static_cast<int32_t>(m->wParam) == VK_RETURN && (WinGetStyle(w) & ES_WANTRETURN))
      code |= DLGC_WANTALLKEYS;
    return code;
  }
  case WM_SETTEXT: {
    const char* s = reinterpret_cast<const char*>(lp);
    st->text.SetText(s ? s : "");
    // SetText puts the caret at offset 0, so the view goes back to the start with it.
    st->scrollX = st->topLine = 0;
    Redraw(w);
    CtlNotify(w, EN_UPDATE);
    CtlNotify(w, EN_CHANGE);
    return 1;
  }
  case WM_GETTEXT: {
    auto size = static_cast<int32_t>(wp);
    char* buf = reinterpret_cast<char*>(lp);
    if (!buf || size <= 0) return 0;
    // One byte is kept for the terminator: a buffer of 5 receives 4 characters and a zero, and the
    // result is 4.
    int32_t n = std::min(size - 1, st->text.Length());
    std::memcpy(buf, st->text.Text().data(), static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
  }
  case WM_GETTEXTLENGTH: return st->text.Length();
  case WM_SETFONT:
    // Only the handle is stored and this code never deletes it, so the font must outlive its use
    // here.
    st->font = static_cast<GdiFont>(wp);
    if (lp) Redraw(w);
    return 0;
  case WM_GETFONT: return st->font;
  case WM_ENABLE: Redraw(w); return 0;
  // Reports the background as done, which avoids a flash before Paint fills it.
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w, *st); return 0;
  case WM_SETFOCUS:
    Redraw(w);
    CtlNotify(w, EN_SETFOCUS);
    return 0;
  case WM_KILLFOCUS:
    Redraw(w);
    CtlNotify(w, EN_KILLFOCUS);
    return 0;
  case WM_KEYDOWN: Key(w, *st, static_cast<int32_t>(wp)); return 0;
  case WM_CHAR: Char(w, *st, static_cast<unsigned char>(wp)); return 0;
  case WM_LBUTTONDOWN: {
    // The focus moves first, because EN_SETFOCUS lets the parent change the text before the hit
    // test reads it.
    if (WinGetFocus() != w) WinSetFocus(w);
    int32_t at = HitTest(w, *st, WinGetXLParam(lp), WinGetYLParam(lp));
    // Shift keeps the end of the selection opposite the caret. With a selection from 3 to 8 and
    // the caret at 8, a click at 5 leaves 3 to 5.
    if (wp & MK_SHIFT)
      st->text.SetSel(
          st->text.SelStart() == st->text.Caret() ? st->text.SelEnd() : st->text.SelStart(), at);
    else
      st->text.SetSel(at, at);
    st->tracking = true;
    WinSetCapture(w);
    ScrollToCaret(w, *st);
    Redraw(w);
    return 0;
  }
  case WM_MOUSEMOVE:
    if (st->tracking) {
      // The anchor is the end where the caret is not, so the selection can shrink and flip over as
      // the mouse crosses it.
      int32_t anchor =
          st->text.Caret() == st->text.SelEnd() ? st->text.SelStart() : st->text.SelEnd();
      st->text.SetSel(anchor, HitTest(w, *st, WinGetXLParam(lp), WinGetYLParam(lp)));
      ScrollToCaret(w, *st);
      Redraw(w);
    }
    return 0;
  case WM_LBUTTONUP:
    if (st->tracking) {
      st->tracking = false;
      WinReleaseCapture();
    }
    return 0;
  case WM_LBUTTONDBLCLK: {
    int32_t at = HitTest(w, *st, WinGetXLParam(lp), WinGetYLParam(lp));
    // Both word moves start from the clicked offset. In "ab cd" a click at 1 goes left to 0 and
    // right to 3, which selects "ab" and the blank after it.
    st->text.SetSel(at, at);
    st->text.Move(CTL_EDIT_WORD_LEFT, false);
    int32_t from = st->text.Caret();
    st->text.SetSel(at, at);
    st->text.Move(CTL_EDIT_WORD_RIGHT, false);
    st->text.SetSel(from, st->text.Caret());
    Redraw(w);
    return 0;
  }
  // If another window takes the capture, the drag ends without a button-up.
  case WM_CAPTURECHANGED: st->tracking = false; return 0;
  case WM_COPY: Copy(w, *st); return 0;
  case WM_CUT: Char(w, *st, 24); return 0;
  case WM_PASTE: Paste(w, *st); return 0;
  case WM_CLEAR:
    if (st->text.ReplaceSel("")) Changed(w, *st);
    return 0;
  case WM_UNDO:
  case EM_UNDO:
    if (st->text.Undo()) {
      Changed(w, *st);
      return 1;
    }
    return 0;
  case EM_CANUNDO: return st->text.CanUndo();
  case EM_EMPTYUNDOBUFFER: st->text.EmptyUndo(); return 0;
  case EM_GETSEL: {
    auto s = static_cast<uint32_t>(st->text.SelStart()),
         e = static_cast<uint32_t>(st->text.SelEnd());
    if (wp) *reinterpret_cast<uint32_t*>(wp) = s;
    if (lp) *reinterpret_cast<uint32_t*>(lp) = e;
    return WinMakeLParam(s, e);
  }
  case EM_SETSEL:
    // A range of 0 to -1 selects everything, and a negative start drops the selection; SetSel does
    // the clamping.
    st->text.SetSel(static_cast<int32_t>(wp), static_cast<int32_t>(lp));
    ScrollToCaret(w, *st);
    Redraw(w);
    return 0;
  case EM_REPLACESEL: {
    const char* s = reinterpret_cast<const char*>(lp);
    bool ro = st->text.readOnly;
    st->text.readOnly = false; // a program may write into a read-only field
    bool changed = st->text.ReplaceSel(s ? s : "", wp != 0);
    // The flag is restored before Changed, so the parent's handlers see the field read-only again.
    st->text.readOnly = ro;
    if (changed) Changed(w, *st);
    return 0;
  }
  case EM_LIMITTEXT: st->text.SetLimit(static_cast<int32_t>(wp)); return 0;
  case EM_GETLIMITTEXT: return st->text.Limit();
  case EM_SETREADONLY:
    st->text.readOnly = wp != 0;
    // The style bit follows the flag, so that code reading the window style sees the same setting.
    WinSetLong(
        w, GWL_STYLE,
        static_cast<int32_t>(wp ? WinGetStyle(w) | ES_READONLY : WinGetStyle(w) & ~ES_READONLY));
    Redraw(w);
    return 1;
  case EM_GETMODIFY: return st->text.Modified();
  case EM_SETMODIFY: st->text.SetModified(wp != 0); return 0;
  case EM_GETLINECOUNT: return st->text.LineCount();
  case EM_LINEINDEX:
    return st->text.LineIndex(static_cast<int32_t>(wp) == -1
                                  ? st->text.LineFromChar(st->text.Caret())
                                  : static_cast<int32_t>(wp));
  case EM_LINELENGTH: {
    // The parameter is a character offset, not a line number; -1 means the line with the caret.
    int32_t at = static_cast<int32_t>(wp);
    if (at == -1) return st->text.LineLength(st->text.LineFromChar(st->text.Caret()));
    return st->text.LineLength(st->text.LineFromChar(at));
  }
  case EM_LINEFROMCHAR:
    return st->text.LineFromChar(static_cast<int32_t>(wp) == -1 ? st->text.Caret()
                                                                : static_cast<int32_t>(wp));
  case EM_GETLINE: {
    // The first 16 bits of the buffer give its size; the line is not zero-terminated.
    auto* buf = reinterpret_cast<char*>(lp);
    if (!buf) return 0;
    uint16_t size;
    std::memcpy(&size, buf, sizeof size);
    std::string_view line = LineText(*st, static_cast<int32_t>(wp));
    size_t n = std::min<size_t>(size, line.size());
    std::memcpy(buf, line.data(), n);
    return static_cast<LResult>(n);
  }
  case EM_GETFIRSTVISIBLELINE: return st->text.multiLine ? st->topLine : 0;
  case EM_SCROLLCARET:
    ScrollToCaret(w, *st);
    Redraw(w);
    return 1;
  case EM_SETPASSWORDCHAR:
    // A zero turns masking off and shows the text itself.
    st->passwordChar = static_cast<char>(wp);
    Redraw(w);
    return 0;
  case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(st->passwordChar);
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

// Sets no background brush, as Paint does the filling. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK
// to arrive at all.
void CtlRegisterEdit() {
  WinClass c{};
  c.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  c.proc = EditProc;
  c.windowExtra = sizeof(void*);
  c.cursor = WinLoadCursor(IDC_IBEAM);
  c.className = "EDIT";
  WinRegisterClass(c);
}
