// Print Preview: the window that holds a print run and shows its pages, its scroll bars and
// dragging, and the status strip with the page number and the previous and next buttons.
#include "output/print_preview.h"

#include "core/res_strings.h"
#include "core/str_fields.h"
#include "output/printer_setup.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

WinHandle gPreviewWnd = 0;

namespace {

constexpr const char* kPreviewClass = "PRINTPREVIEWCLASS";
constexpr const char* kStatusClass = "PRINTPREVIEWSTATUS";
constexpr uint32_t ID_HSCROLL = 101, ID_VSCROLL = 102, ID_STATUS = 103, ID_CLOSE = 104;
constexpr int PART_STATUS = 1, PART_VSCROLL = 4, PART_HSCROLL = 5, PART_PAGE = 6, PART_CLOSE = 7;
// The window manager's close button is not on every desktop, so the window has its own.
constexpr int32_t kCloseWidth = 48;
constexpr int16_t STR_BUTTONS = 1111, PIECE_CLOSE = 8;
constexpr int32_t kMargin = 10; // around the page in the page area

// The print run the window owns: the loaded file, its records, the page table and the
// contexts it is drawn with.
struct PreviewRun {
  std::vector<uint8_t> file;
  std::vector<PrintFileRecord> records;
  PrintPageTable table;
  PrintContext ctx;
  GdiDC info = 0; // the printer's, to measure with
  WinHandle hscroll = 0, vscroll = 0, status = 0, close = 0;
  int32_t hpos = 0, vpos = 0;
  bool dragging = false;
  WinPoint last{};
  ~PreviewRun() {
    if (info) GdiDeleteDC(info);
  }
};

PreviewRun* RunOf(WinHandle hwnd) {
  return reinterpret_cast<PreviewRun*>(WinGetUserData(hwnd));
}

int32_t ScrollRange(const PreviewRun& run, bool vertical, const WinRect& page) {
  int32_t paper = vertical ? run.ctx.paperHeight : run.ctx.paperWidth;
  int32_t shown = vertical ? page.bottom - page.top : page.right - page.left;
  return std::max(0, paper - shown + 2 * kMargin);
}

void SetBar(WinHandle bar, int32_t max, int32_t pos) {
  WinScrollInfo si{};
  si.size = sizeof si;
  si.mask = SIF_RANGE | SIF_POS;
  si.min = 0;
  si.max = max;
  si.pos = pos;
  WinSetScrollInfo(bar, SB_CTL, &si, true);
  WinEnable(bar, max > 0);
}

// Places the children at their parts and takes the scroll ranges anew, the positions kept in.
void Arrange(WinHandle hwnd, PreviewRun& run) {
  WinRect r;
  PreviewLayoutRect(r, hwnd, PART_HSCROLL);
  WinMove(run.hscroll, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  PreviewLayoutRect(r, hwnd, PART_VSCROLL);
  WinMove(run.vscroll, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  PreviewLayoutRect(r, hwnd, PART_STATUS);
  WinMove(run.status, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  PreviewLayoutRect(r, hwnd, PART_CLOSE);
  WinMove(run.close, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  WinRect page;
  PreviewLayoutRect(page, hwnd, PART_PAGE);
  int32_t hmax = ScrollRange(run, false, page), vmax = ScrollRange(run, true, page);
  run.hpos = std::clamp(run.hpos, 0, hmax);
  run.vpos = std::clamp(run.vpos, 0, vmax);
  SetBar(run.hscroll, hmax, run.hpos);
  SetBar(run.vscroll, vmax, run.vpos);
}

// Moves the page to the scroll position (clamped to the bars' ranges) and shows it there.
void ScrollTo(WinHandle hwnd, PreviewRun& run, int32_t h, int32_t v) {
  WinRect page;
  PreviewLayoutRect(page, hwnd, PART_PAGE);
  h = std::clamp(h, 0, ScrollRange(run, false, page));
  v = std::clamp(v, 0, ScrollRange(run, true, page));
  if (h == run.hpos && v == run.vpos) return;
  run.hpos = h, run.vpos = v;
  SetBar(run.hscroll, ScrollRange(run, false, page), h);
  SetBar(run.vscroll, ScrollRange(run, true, page), v);
  WinInvalidateRect(hwnd, &page, true);
}

int32_t ScrollCode(const PreviewRun& run, WinHandle bar, int code, int32_t thumb, int32_t pos) {
  WinScrollInfo si{};
  si.size = sizeof si;
  si.mask = SIF_RANGE;
  WinGetScrollInfo(bar, SB_CTL, &si);
  (void)run;
  switch (code) {
  case SB_LINEUP: return pos - 1;
  case SB_LINEDOWN: return pos + 1;
  case SB_PAGEUP: return pos - 10;
  case SB_PAGEDOWN: return pos + 10;
  case SB_TOP: return 0;
  case SB_BOTTOM: return si.max;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: return thumb;
  default: return pos;
  }
}

void Paint(WinHandle hwnd, PreviewRun& run) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(hwnd, &ps);
  WinRect page;
  PreviewLayoutRect(page, hwnd, PART_PAGE);
  const int saved = GdiSaveDC(dc);
  GdiIntersectClipRect(dc, page.left, page.top, page.right, page.bottom);
  GdiSetTextAlign(dc, TA_BASELINE | TA_LEFT);
  GdiSetBkMode(dc, TRANSPARENT);
  run.ctx.drawX = kMargin - run.hpos;
  run.ctx.drawY = kMargin - run.vpos;
  run.ctx.drawDc = dc;
  run.ctx.measureDc = run.info;
  GdiFillRect(dc,
              WinRect{run.ctx.drawX, run.ctx.drawY, run.ctx.drawX + run.ctx.paperWidth,
                      run.ctx.drawY + run.ctx.paperHeight},
              GdiGetStockObject(WHITE_BRUSH));
  PrintDrawPageShadow(run.ctx);
  PrintEngineRun(run.records, run.table, run.ctx, true);
  run.ctx.drawDc = run.ctx.measureDc = 0;
  GdiRestoreDC(dc, saved);
  // The corner between the two scroll bars.
  WinRect client;
  WinGetClientRect(hwnd, &client);
  GdiFillRect(dc, WinRect{client.right - 15, client.bottom - 15, client.right, client.bottom},
              GdiGetStockObject(LTGRAY_BRUSH));
  WinEndPaint(hwnd, &ps);
}

LResult PreviewWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  PreviewRun* run = RunOf(hwnd);
  switch (msg) {
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    run = reinterpret_cast<PreviewRun*>(cs->createParam);
    WinSetUserData(hwnd, reinterpret_cast<intptr_t>(run));
    WinRect r;
    PreviewLayoutRect(r, hwnd, PART_HSCROLL);
    run->hscroll = WinCreate(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, hwnd, ID_HSCROLL, 0);
    PreviewLayoutRect(r, hwnd, PART_VSCROLL);
    run->vscroll = WinCreate(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, hwnd, ID_VSCROLL, 0);
    PreviewLayoutRect(r, hwnd, PART_STATUS);
    run->status =
        WinCreate(0, kStatusClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, hwnd, ID_STATUS, reinterpret_cast<LParam>(run));
    char close[STR_FIELD_MAX + 1] = "";
    ResLoadField(close, STR_BUTTONS, 0, PIECE_CLOSE);
    PreviewLayoutRect(r, hwnd, PART_CLOSE);
    run->close = WinCreate(0, "BUTTON", close, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, hwnd, ID_CLOSE, 0);
    WinSendMessage(run->close, WM_SETFONT, static_cast<WParam>(GdiGetStockObject(DEFAULT_GUI_FONT)),
                   0);
    Arrange(hwnd, *run);
    return 0;
  }
  case WM_PAINT:
    if (run) {
      Paint(hwnd, *run);
      return 0;
    }
    break;
  case WM_SIZE:
    if (run) {
      Arrange(hwnd, *run);
      WinInvalidateRect(hwnd, nullptr, true);
    }
    return 0;
  case WM_HSCROLL:
  case WM_VSCROLL:
    if (run) {
      const bool vertical = msg == WM_VSCROLL;
      int32_t pos = ScrollCode(
          *run, vertical ? run->vscroll : run->hscroll, static_cast<int>(WinLoWord(wParam)),
          static_cast<int16_t>(WinHiWord(wParam)), vertical ? run->vpos : run->hpos);
      ScrollTo(hwnd, *run, vertical ? run->hpos : pos, vertical ? pos : run->vpos);
    }
    return 0;
  case WM_LBUTTONDOWN:
    if (run) {
      WinSetCapture(hwnd);
      run->dragging = true;
      run->last = {WinGetXLParam(lParam), WinGetYLParam(lParam)};
    }
    return 0;
  case WM_MOUSEMOVE:
    if (run && run->dragging && (wParam & MK_LBUTTON)) {
      WinSetCursor(WinLoadCursor(IDC_SIZEALL));
      WinPoint now{WinGetXLParam(lParam), WinGetYLParam(lParam)};
      ScrollTo(hwnd, *run, run->hpos - (now.x - run->last.x), run->vpos - (now.y - run->last.y));
      run->last = now;
    }
    return 0;
  case WM_LBUTTONUP:
    if (run && run->dragging) {
      run->dragging = false;
      WinReleaseCapture();
      WinSetCursor(WinLoadCursor(IDC_ARROW));
    }
    return 0;
  case WM_GETMINMAXINFO: {
    auto* mm = reinterpret_cast<WinMinMaxInfo*>(lParam);
    mm->minTrackSize = {260, 260};
    return 0;
  }
  case WM_COMMAND:
    if (WinLoWord(wParam) == ID_CLOSE) WinPostMessage(hwnd, WM_CLOSE, 0, 0);
    return 0;
  case WM_KEYDOWN:
    // Esc closes the window; no key pages (that is the strip's buttons or Go to Page).
    if (wParam == static_cast<WParam>(VK_ESCAPE)) WinPostMessage(hwnd, WM_CLOSE, 0, 0);
    return 0;
  case WM_CHAR: return 0;
  case WM_DESTROY:
    if (run) {
      WinSetUserData(hwnd, 0);
      std::unique_ptr<PreviewRun> owned(run);
    }
    if (gPreviewWnd == hwnd) gPreviewWnd = 0;
    return 0;
  default: break;
  }
  return WinDefProc(hwnd, msg, wParam, lParam);
}

// ---- The status strip

struct StatusState {
  PreviewRun* run = nullptr;
  GdiFont font = 0;
  GdiBitmap bitmaps[3] = {};
  int pressed = -1; // the part pressed, -1 none
  bool inverted = false;
};

constexpr WinRect kParts[3] = {{0, 0, 120, 16}, {120, 0, 140, 16}, {140, 0, 160, 16}};

int PartAt(int32_t x, int32_t y) {
  for (int i = 0; i < 3; ++i)
    if (x >= kParts[i].left && x < kParts[i].right && y >= kParts[i].top && y < kParts[i].bottom)
      return i;
  return -1;
}

void Line(GdiDC dc, GdiColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, color);
  GdiPen old = GdiSelectObject(dc, pen);
  GdiMoveTo(dc, x1, y1);
  GdiLineTo(dc, x2, y2);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

void PaintStatus(WinHandle hwnd, StatusState& st) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(hwnd, &ps);
  WinRect r;
  WinGetClientRect(hwnd, &r);
  const GdiColor shadow = GdiGetSysColor(COLOR_BTNSHADOW), white = GdiRgb(255, 255, 255);
  Line(dc, GdiRgb(0, 0, 0), 0, 0, r.right, 0);
  Line(dc, white, 0, 1, r.right, 1);
  Line(dc, white, 0, 1, 0, r.bottom);
  Line(dc, shadow, r.right - 1, 1, r.right - 1, r.bottom);
  Line(dc, shadow, 0, r.bottom - 1, r.right, r.bottom - 1);
  for (int32_t x : {120, 140}) {
    Line(dc, shadow, x, 1, x, r.bottom - 1);
    Line(dc, white, x + 1, 1, x + 1, r.bottom - 1);
  }
  GdiDC mem = GdiCreateCompatibleDC(dc);
  const int32_t at[3] = {2, 124, 144};
  for (int i = 0; i < 3; ++i) {
    if (!st.bitmaps[i]) continue;
    WinSize size = GdiGetBitmapSize(st.bitmaps[i]);
    GdiSelection selected(mem, st.bitmaps[i]);
    GdiBitBlt(dc, at[i], 2, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  }
  GdiDeleteDC(mem);
  if (st.run) {
    std::string text = "Page " + std::to_string(st.run->table.pageToDraw) + " of " +
                       std::to_string(st.run->table.PageCount());
    GdiSelection selected(dc, st.font);
    GdiSetBkMode(dc, TRANSPARENT);
    GdiSetTextColor(dc, GdiRgb(0, 0, 0));
    WinRect box{14, 1, 120, r.bottom - 1};
    GdiDrawText(dc, text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (st.pressed >= 0 && st.inverted) {
    WinRect p = kParts[st.pressed];
    GdiInvertRect(dc, WinRect{p.left + 2, p.top + 2, p.right - 1, p.bottom - 1});
  }
  WinEndPaint(hwnd, &ps);
}

// Shows page n of the run when it has one; else a beep.
void ShowPage(WinHandle strip, PreviewRun& run, int32_t n) {
  if (n < 1 || n > run.table.PageCount()) {
    WinMessageBeep(0);
    return;
  }
  run.table.pageToDraw = n;
  WinHandle preview = WinGetParent(strip);
  WinRect page;
  PreviewLayoutRect(page, preview, PART_PAGE);
  WinInvalidateRect(preview, &page, true);
  WinInvalidateRect(strip, nullptr, true);
}

LResult PreviewStatusWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  auto* st = reinterpret_cast<StatusState*>(WinGetUserData(hwnd));
  switch (msg) {
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    auto owned = std::make_unique<StatusState>();
    owned->run = reinterpret_cast<PreviewRun*>(cs->createParam);
    owned->font = GdiCreateFont(-11, FW_THIN, false, false, "Arial");
    for (int i = 0; i < 3; ++i)
      owned->bitmaps[i] = GdiLoadBitmap(static_cast<uint16_t>(1706 + i));
    WinSetUserData(hwnd, reinterpret_cast<intptr_t>(owned.release()));
    return 0;
  }
  case WM_PAINT:
    if (st) {
      PaintStatus(hwnd, *st);
      return 0;
    }
    break;
  case WM_LBUTTONDOWN:
    if (st) {
      st->pressed = PartAt(WinGetXLParam(lParam), WinGetYLParam(lParam));
      if (st->pressed >= 0) {
        WinSetCapture(hwnd);
        st->inverted = true;
        WinInvalidateRect(hwnd, nullptr, false);
      }
    }
    return 0;
  case WM_MOUSEMOVE:
    if (st && st->pressed >= 0) {
      bool inside = PartAt(WinGetXLParam(lParam), WinGetYLParam(lParam)) == st->pressed;
      if (inside != st->inverted) {
        st->inverted = inside;
        WinInvalidateRect(hwnd, nullptr, false);
      }
    }
    return 0;
  case WM_LBUTTONUP:
    if (st && st->pressed >= 0) {
      const int part = st->pressed;
      const bool inside = PartAt(WinGetXLParam(lParam), WinGetYLParam(lParam)) == part;
      st->pressed = -1;
      st->inverted = false;
      WinReleaseCapture();
      WinInvalidateRect(hwnd, nullptr, false);
      if (inside && st->run) {
        PreviewRun& run = *st->run;
        if (part == 0) {
          if (ShowGoToPageDlg(run.table)) ShowPage(hwnd, run, run.table.pageToDraw);
        } else {
          ShowPage(hwnd, run, run.table.pageToDraw + (part == 1 ? -1 : 1));
        }
      }
    }
    return 0;
  case WM_DESTROY:
    if (st) {
      WinSetUserData(hwnd, 0);
      std::unique_ptr<StatusState> owned(st);
      GdiDeleteObject(owned->font);
      for (GdiBitmap b : owned->bitmaps)
        if (b) GdiDeleteObject(b);
    }
    return 0;
  default: break;
  }
  return WinDefProc(hwnd, msg, wParam, lParam);
}

// ---- Go to Page

intptr_t GoToPageDlgLogic(WinHandle dlg, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_INITDIALOG: {
    WinSetUserData(dlg, lParam);
    auto* table = reinterpret_cast<PrintPageTable*>(lParam);
    DlgSetItemInt(dlg, 100, table->pageToDraw, false);
    return 1;
  }
  case WM_COMMAND: {
    auto* table = reinterpret_cast<PrintPageTable*>(WinGetUserData(dlg));
    switch (WinLoWord(wParam)) {
    case IDOK: {
      bool ok = false;
      int32_t n = DlgGetItemInt(dlg, 100, &ok, false);
      if (!ok || n < 1 || n > table->PageCount()) {
        WinMessageBeep(0); // a page the report does not have: the dialog stays
        return 1;
      }
      table->pageToDraw = n;
      DlgEnd(dlg, 1);
      return 1;
    }
    case IDCANCEL: DlgEnd(dlg, 0); return 1;
    default: return 0;
    }
  }
  default: return 0;
  }
}

} // namespace

void PreviewLayoutRect(WinRect& out, WinHandle hwnd, int part) {
  WinRect c{};
  WinGetClientRect(hwnd, &c);
  const int32_t w = std::min<int32_t>(c.right - c.left - 65, 160);
  switch (part) {
  case PART_STATUS: out = {c.left - 1, c.bottom - 14, c.left + w, c.bottom + 1}; break;
  case PART_VSCROLL: out = {c.right - 15, c.top, c.right + 1, c.bottom - 14}; break;
  case PART_HSCROLL:
    out = {c.left + w + kCloseWidth, c.bottom - 15, c.right - 14, c.bottom + 1};
    break;
  case PART_CLOSE: out = {c.left + w, c.bottom - 15, c.left + w + kCloseWidth, c.bottom + 1}; break;
  default: out = {c.left, c.top, c.right - 15, c.bottom - 15}; break;
  }
}

bool ShowGoToPageDlg(PrintPageTable& table) {
  return DlgBoxParam(215, WinGetActive(), GoToPageDlgLogic, reinterpret_cast<LParam>(&table)) == 1;
}

void PreviewRegisterClasses() {
  WinClass c{};
  c.style = CS_OWNDC | CS_DBLCLKS;
  c.proc = PreviewWndProc;
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = GdiGetStockObject(WHITE_BRUSH);
  c.className = kPreviewClass;
  WinRegisterClass(c);
  WinClass s{};
  s.proc = PreviewStatusWndProc;
  s.cursor = WinLoadCursor(IDC_ARROW);
  s.background = GdiGetStockObject(LTGRAY_BRUSH);
  s.className = kStatusClass;
  WinRegisterClass(s);
}

int16_t PreviewOpen(const char* path) {
  auto run = std::make_unique<PreviewRun>();
  run->file = PrintEngineLoadFile(path);
  run->records = PrintFileReadRecords(run->file);
  if (run->records.empty()) {
    // Nothing to show is said so: answering "shown" with no window would leave the user
    // waiting for one.
    DlgMessageBox(WinGetActive(), "The report to preview could not be read.", "Print Preview",
                  MB_OK);
    return 0;
  }
  if (!PrinterCheckSetup(gPrinter)) return 2;
  run->info = PrinterInfoDc(gPrinter);
  if (!run->info) return 2;
  PrintContextInit(run->ctx, gPrinter);
  run->ctx.measureDc = run->ctx.drawDc = run->info;
  PrintEngineRun(run->records, run->table, run->ctx, false);
  run->ctx.measureDc = run->ctx.drawDc = 0;
  run->table.pageToDraw = 1;
  // Large enough for the paper and a margin, within the screen.
  const int32_t screenW = WinGetSystemMetrics(SM_CXSCREEN),
                screenH = WinGetSystemMetrics(SM_CYSCREEN);
  const uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  WinRect r{0, 0, std::min(run->ctx.paperWidth + 46, screenW - 10),
            std::min(run->ctx.paperHeight + 46, screenH - 32)};
  WinAdjustWindowRect(&r, style, 0);
  const int32_t width = std::min(r.right - r.left, std::max(100, screenW - 20 - 15));
  const int32_t height = r.bottom - r.top;
  WinHandle hwnd = WinCreate(0, kPreviewClass, "Print Preview", style, 15, 15, width, height,
                             WinGetActive(), 0, reinterpret_cast<LParam>(run.get()));
  if (!hwnd) return 1;
  run.release(); // the window owns the run now and frees it when it goes
  gPreviewWnd = hwnd;
  return 0;
}

int32_t PreviewPageShown(WinHandle hwnd) {
  PreviewRun* run = RunOf(hwnd);
  return run ? run->table.pageToDraw : 0;
}

WinPoint PreviewScrollPos(WinHandle hwnd) {
  PreviewRun* run = RunOf(hwnd);
  return run ? WinPoint{run->hpos, run->vpos} : WinPoint{0, 0};
}
