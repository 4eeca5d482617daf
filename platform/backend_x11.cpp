// The X11 desktop: each top-level window is an X window showing its backing surface; the
// layer draws child windows itself. X events become the layer's input, Expose shows the
// backing surface again, the window manager's close button posts WM_CLOSE, and the CLIPBOARD
// selection carries text and pictures to and from other programs.
// The typographic marks (dashes, quotes, the ellipsis...) that Windows-1252 holds.
#define XK_PUBLISHING
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/os_file.h"
#include "platform/os_signals.h"
#include "platform/os_system.h"
#include "platform/win_cursor.h"
#include "platform/win_internal.h"
#include "platform/win_x11.h"

namespace {

int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0; // a window gone or not yet mapped is no reason to stop the program
}

// The X server went away: from now on no call may touch the connection (each would end here
// again), and the program is asked to close what it holds before the process ends.
bool gXLost = false;
int OnXConnectionLost(Display*) {
  gXLost = true;
  WinOnDisplayLost();
}

constexpr int32_t kVkOther = 0xE7; // any other key: it stands for the character it types

int32_t KeysymToVk(KeySym k) {
  if (k >= XK_a && k <= XK_z) return static_cast<int32_t>(k - XK_a + 'A');
  if (k >= XK_A && k <= XK_Z) return static_cast<int32_t>(k - XK_A + 'A');
  if (k >= XK_0 && k <= XK_9) return static_cast<int32_t>(k - XK_0 + '0');
  if (k >= XK_F1 && k <= XK_F12) return static_cast<int32_t>(k - XK_F1 + VK_F1);
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<int32_t>(k - XK_KP_0 + VK_NUMPAD0);
  switch (k) {
  case XK_BackSpace: return VK_BACK;
  case XK_Tab:
  case XK_ISO_Left_Tab: return VK_TAB;
  case XK_Return:
  case XK_KP_Enter: return VK_RETURN;
  case XK_Escape: return VK_ESCAPE;
  case XK_space: return VK_SPACE;
  case XK_Shift_L: return VK_LSHIFT;
  case XK_Shift_R: return VK_RSHIFT;
  case XK_Control_L: return VK_LCONTROL;
  case XK_Control_R: return VK_RCONTROL;
  case XK_Alt_L: return VK_LMENU;
  case XK_Alt_R: return VK_RMENU;
  case XK_Caps_Lock: return VK_CAPITAL;
  case XK_Pause: return VK_PAUSE;
  case XK_Prior:
  case XK_KP_Prior: return VK_PRIOR;
  case XK_Next:
  case XK_KP_Next: return VK_NEXT;
  case XK_End:
  case XK_KP_End: return VK_END;
  case XK_Home:
  case XK_KP_Home: return VK_HOME;
  case XK_Left:
  case XK_KP_Left: return VK_LEFT;
  case XK_Up:
  case XK_KP_Up: return VK_UP;
  case XK_Right:
  case XK_KP_Right: return VK_RIGHT;
  case XK_Down:
  case XK_KP_Down: return VK_DOWN;
  case XK_Insert:
  case XK_KP_Insert: return VK_INSERT;
  case XK_Delete:
  case XK_KP_Delete: return VK_DELETE;
  case XK_Menu: return VK_APPS;
  case XK_KP_Multiply: return VK_MULTIPLY;
  case XK_KP_Add: return VK_ADD;
  case XK_KP_Subtract: return VK_SUBTRACT;
  case XK_KP_Decimal: return VK_DECIMAL;
  case XK_KP_Divide: return VK_DIVIDE;
  case XK_Num_Lock: return VK_NUMLOCK;
  case XK_Scroll_Lock: return VK_SCROLL;
  case XK_semicolon:
  case XK_colon: return VK_OEM_1;
  case XK_equal:
  case XK_plus: return VK_OEM_PLUS;
  case XK_comma:
  case XK_less: return VK_OEM_COMMA;
  case XK_minus:
  case XK_underscore: return VK_OEM_MINUS;
  case XK_period:
  case XK_greater: return VK_OEM_PERIOD;
  case XK_slash:
  case XK_question: return VK_OEM_2;
  case XK_grave:
  case XK_asciitilde: return VK_OEM_3;
  case XK_bracketleft:
  case XK_braceleft: return VK_OEM_4;
  case XK_backslash:
  case XK_bar: return VK_OEM_5;
  case XK_bracketright:
  case XK_braceright: return VK_OEM_6;
  case XK_apostrophe:
  case XK_quotedbl: return VK_OEM_7;
  default: return kVkOther;
  }
}

// The key of a key event. A typed character that names no key (Shift+1 types '!'; on some
// layouts the digits themselves need Shift) is read as the key's unshifted symbol, or its
// shifted one when that is a digit, as a Windows layout names those keys.
int32_t KeyEventToVk(XKeyEvent& key, KeySym typed) {
  int32_t vk = KeysymToVk(typed);
  if (vk != kVkOther) return vk;
  vk = KeysymToVk(XLookupKeysym(&key, 0));
  if (vk != kVkOther) return vk;
  KeySym shifted = XLookupKeysym(&key, 1);
  return shifted >= XK_0 && shifted <= XK_9 ? KeysymToVk(shifted) : kVkOther;
}

unsigned FontCursorFor(uint32_t idc) {
  switch (idc) {
  case IDC_IBEAM: return XC_xterm;
  case IDC_WAIT: return XC_watch;
  case IDC_APPSTARTING: return XC_watch;
  case IDC_CROSS: return XC_crosshair;
  case IDC_UPARROW: return XC_sb_up_arrow;
  case IDC_SIZEWE: return XC_sb_h_double_arrow;
  case IDC_SIZENS: return XC_sb_v_double_arrow;
  case IDC_SIZEALL: return XC_fleur;
  case IDC_SIZENWSE: return XC_bottom_right_corner;
  case IDC_SIZENESW: return XC_bottom_left_corner;
  case IDC_NO: return XC_X_cursor;
  case IDC_HAND: return XC_hand2;
  default: return XC_left_ptr;
  }
}

class X11Backend final : public WinBackend {
public:
  explicit X11Backend(Display* d) : dpy_(d) {
    XSetErrorHandler(IgnoreXErrors);
    XSetIOErrorHandler(OnXConnectionLost);
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    workArea_ = XInternAtom(dpy_, "_NET_WORKAREA", False);
    instance_ = XInternAtom(dpy_, "_KINWEAVE_INSTANCE", False);
    netWmPid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
    netActive_ = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    gc_ = XCreateGC(dpy_, root_, 0, nullptr);
    clip_.Init(dpy_, root_);
    TakeHeldModifiers();
    input_.Open(dpy_);
  }

  // Shift or Ctrl held while the program starts (to reset its preferences, or a family file's
  // settings or indexes) is down before any key event of ours: the keyboard is asked once.
  void TakeHeldModifiers() {
    char keys[32] = {};
    XQueryKeymap(dpy_, keys);
    static const struct {
      KeySym sym;
      int vk, generic;
    } kHeld[] = {{XK_Shift_L, VK_LSHIFT, VK_SHIFT},
                 {XK_Shift_R, VK_RSHIFT, VK_SHIFT},
                 {XK_Control_L, VK_LCONTROL, VK_CONTROL},
                 {XK_Control_R, VK_RCONTROL, VK_CONTROL}};
    for (const auto& k : kHeld) {
      KeyCode code = XKeysymToKeycode(dpy_, k.sym);
      if (code && (keys[code / 8] & (1 << (code % 8)))) {
        OsSetKeyDown(k.vk, true);
        OsSetKeyDown(k.generic, true);
      }
    }
  }
  ~X11Backend() override {
    if (gXLost) return;
    input_.Close();
    clip_.Shutdown();
    XFreeGC(dpy_, gc_);
    XCloseDisplay(dpy_);
  }

  bool IsHeadless() const override { return false; }

  void TopCreated(WinData* top) override {
    if (gXLost) return;
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    // Pop-ups without a caption (menus, pick lists) stay out of the window manager's hands.
    a.override_redirect = (top->style & WS_POPUP) && (top->style & WS_CAPTION) != WS_CAPTION;
    int32_t w = std::max(1, top->rect.right - top->rect.left);
    int32_t h = std::max(1, top->rect.bottom - top->rect.top);
    Window x = XCreateWindow(dpy_, root_, top->rect.left, top->rect.top, w, h, 0, CopyFromParent,
                             InputOutput, CopyFromParent,
                             CWBackPixmap | CWEventMask | CWOverrideRedirect, &a);
    if (long extra = input_.WindowCreated(x)) XSelectInput(dpy_, x, a.event_mask | extra);
    XSetWMProtocols(dpy_, x, &wmDelete_, 1);
    XSizeHints hints{};
    // The position is the client area's, which is what the layer hears back and what the
    // program saves: with the frame's, a saved place would move by the frame at every start.
    hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints.win_gravity = StaticGravity;
    if (top->minTrack.x > 0 && top->minTrack.y > 0) {
      // The window manager keeps the user's resizing within the window's own limit.
      hints.flags |= PMinSize;
      hints.min_width = top->minTrack.x;
      hints.min_height = top->minTrack.y;
    }
    hints.x = top->rect.left;
    hints.y = top->rect.top;
    hints.width = w;
    hints.height = h;
    XSetWMNormalHints(dpy_, x, &hints);
    // The desktop groups the windows under the program and finds its icon and launcher by
    // the class.
    char name[] = "kinweave", klass[] = "Kinweave";
    XClassHint classHint{name, klass};
    XSetClassHint(dpy_, x, &classHint);
    if (WinData* owner = WinFind(top->owner); owner && wins_.count(owner->handle))
      XSetTransientForHint(dpy_, x, wins_[owner->handle].win);
    XDefineCursor(dpy_, x, CursorFor(cursor_));
    wins_[top->handle] = XWin{x, false, true};
    byX_[x] = top->handle;
    TopTitle(top);
  }

  void TopDestroyed(WinData* top) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end()) return;
    byX_.erase(it->second.win);
    input_.WindowDestroyed(it->second.win);
    XDestroyWindow(dpy_, it->second.win);
    wins_.erase(it);
    XFlush(dpy_);
  }

  void TopShown(WinData* top, bool shown) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end()) return;
    XWin& x = it->second;
    if (shown && x.withdrawn) {
      // A window the desktop does not know yet is minimised by the state it starts in; asking
      // to minimise it would go unheard.
      XWMHints hints{};
      hints.flags = InputHint | StateHint;
      hints.input = True;
      hints.initial_state = top->iconic ? IconicState : NormalState;
      XSetWMHints(dpy_, x.win, &hints);
    }
    if (shown && top->iconic && !x.withdrawn)
      XIconifyWindow(dpy_, x.win, screen_);
    else if (shown)
      XMapRaised(dpy_, x.win);
    else
      XUnmapWindow(dpy_, x.win);
    x.withdrawn = !shown;
    XFlush(dpy_);
  }

  void TopMoved(WinData* top) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end() || fromX_) return;
    int32_t w = std::max(1, top->rect.right - top->rect.left);
    int32_t h = std::max(1, top->rect.bottom - top->rect.top);
    XMoveResizeWindow(dpy_, it->second.win, top->rect.left, top->rect.top, w, h);
    XFlush(dpy_);
  }

  void TopTitle(WinData* top) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end()) return;
    std::string utf8 = OsToUtf8(top->text);
    XChangeProperty(dpy_, it->second.win, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    // WM_NAME is Latin-1, which Windows-1252 is but for 0x80-0x9F (no Latin-1 characters).
    std::string latin1 = top->text.c_str();
    for (char& c : latin1)
      if (static_cast<uint8_t>(c) >= 0x80 && static_cast<uint8_t>(c) <= 0x9F) c = '?';
    XStoreName(dpy_, it->second.win, latin1.c_str());
  }

  void TopActivate(WinData* top) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end() || fromX_) return;
    XRaiseWindow(dpy_, it->second.win);
    XWindowAttributes attrs;
    if (it->second.mapped && XGetWindowAttributes(dpy_, it->second.win, &attrs) &&
        attrs.map_state == IsViewable)
      XSetInputFocus(dpy_, it->second.win, RevertToParent, CurrentTime);
    XFlush(dpy_);
  }

  // Copies a part of the backing surface to the X window. The surface's pixels (32 bits,
  // 0x00RRGGBB in the machine's order) are the layout of a 24-bit true-colour visual.
  void Present(WinData* top, const WinRect& r) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end() || !it->second.mapped || !top->surface) return;
    int32_t sw = cairo_image_surface_get_width(top->surface);
    int32_t sh = cairo_image_surface_get_height(top->surface);
    WinRect c = WinRectIntersect(r, WinRect{0, 0, sw, sh});
    if (WinRectEmpty(c)) return;
    cairo_surface_flush(top->surface);
    char* data = reinterpret_cast<char*>(cairo_image_surface_get_data(top->surface));
    XImage* img =
        XCreateImage(dpy_, DefaultVisual(dpy_, screen_), DefaultDepth(dpy_, screen_), ZPixmap, 0,
                     data, static_cast<unsigned>(sw), static_cast<unsigned>(sh), 32,
                     cairo_image_surface_get_stride(top->surface));
    if (!img) return;
    img->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    XPutImage(dpy_, it->second.win, gc_, img, c.left, c.top, c.left, c.top,
              static_cast<unsigned>(c.right - c.left), static_cast<unsigned>(c.bottom - c.top));
    img->data = nullptr; // the surface's, not the image's
    XDestroyImage(img);
    XFlush(dpy_);
  }

  // Reads at most one key or mouse event per call: the key state a window reads while it
  // handles a key is then the state of that key's moment, not of keys typed after it (a
  // burst of Ctrl down, 3, Ctrl up would otherwise show Ctrl up at the 3).
  bool Poll() override {
    if (gXLost) return false;
    bool any = false;
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      bool input = e.type == KeyPress || e.type == KeyRelease || e.type == ButtonPress ||
                   e.type == ButtonRelease || e.type == MotionNotify;
      Handle(e);
      any = true;
      if (input) break;
    }
    return any;
  }

  bool Wait(int32_t timeoutMs) override {
    if (gXLost) return false;
    if (XPending(dpy_)) return true;
    // A termination signal's byte ends the wait too (and a signal itself interrupts it).
    pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {OsTerminationWakeFd(), POLLIN, 0}};
    ::poll(p, p[1].fd >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : timeoutMs);
    return true;
  }

  void TopMarkInstance(WinData* top, const std::string& name) override {
    if (gXLost) return;
    auto it = wins_.find(top->handle);
    if (it == wins_.end()) return;
    XChangeProperty(dpy_, it->second.win, instance_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()),
                    static_cast<int>(name.size()));
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy_, it->second.win, netWmPid_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(dpy_);
  }

  // Another process's window with the mark: the window manager puts the program's windows
  // inside frames of its own, so the search goes a few levels below the root.
  int RaiseInstance(const std::string& name) override {
    if (gXLost) return 0;
    Window found = FindMarked(root_, name, 0);
    if (!found) return 0;
    // Mapping a minimised window asks the window manager to restore it; activating it asks
    // the manager to bring it to the front (without one, raising does).
    XMapRaised(dpy_, found);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = found;
    e.xclient.message_type = netActive_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // a request from an application
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy_, False);
    return 1;
  }

  WinRect Screen() override {
    return WinRect{0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
  }

  int32_t ScreenDepth() override { return DefaultDepth(dpy_, screen_); }

  // What the server says of the screen's width in millimetres; 96 when it does not know.
  int32_t ScreenDpi() override {
    int32_t mm = DisplayWidthMM(dpy_, screen_);
    if (mm <= 0) return 96;
    return static_cast<int32_t>((DisplayWidth(dpy_, screen_) * 254 + mm * 5) / (mm * 10));
  }

  WinRect WorkArea() override {
    if (gXLost) return Screen();
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    WinRect r = Screen();
    if (XGetWindowProperty(dpy_, root_, workArea_, 0, 4, False, XA_CARDINAL, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 32 && n >= 4) {
      const long* v = reinterpret_cast<const long*>(data);
      if (v[2] > 0 && v[3] > 0)
        r = WinRect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                    static_cast<int32_t>(v[0] + v[2]), static_cast<int32_t>(v[1] + v[3])};
    }
    if (data) XFree(data);
    return r;
  }

  void SetCursorShape(uint32_t idc) override {
    if (gXLost) return;
    if (idc == cursor_) return;
    cursor_ = idc;
    for (auto& [h, x] : wins_)
      XDefineCursor(dpy_, x.win, CursorFor(idc));
    XFlush(dpy_);
  }

  void WarpPointer(WinPoint p) override {
    if (gXLost) return;
    XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, p.x, p.y);
    XFlush(dpy_);
  }

  void Beep() override {
    if (gXLost) return;
    XBell(dpy_, 0);
    XFlush(dpy_);
  }

  void ClipShare(std::string utf8, std::vector<uint8_t> png, std::vector<uint8_t> emf) override {
    if (gXLost) return;
    clip_.Own(std::move(utf8), std::move(png), std::move(emf));
  }
  bool ClipFetch(bool image, std::vector<uint8_t>& out) override {
    return !gXLost && clip_.Fetch(image, out);
  }

private:
  struct XWin {
    Window win;
    bool mapped;
    bool withdrawn; // not shown since created or hidden: the window manager does not know it
  };

  ::Cursor CursorFor(uint32_t idc) {
    if (const WinCursorImage* image = WinGetCursorImage(idc)) return PictureCursor(idc, *image);
    unsigned shape = FontCursorFor(idc);
    auto it = cursors_.find(shape);
    if (it != cursors_.end()) return it->second;
    ::Cursor c = XCreateFontCursor(dpy_, shape);
    cursors_[shape] = c;
    return c;
  }

  // A cursor of the program's resources: black and inverting pixels in the foreground, white
  // ones in the background, clear ones outside the mask.
  ::Cursor PictureCursor(uint32_t handle, const WinCursorImage& image) {
    auto it = pictureCursors_.find(handle);
    if (it != pictureCursors_.end()) return it->second;
    size_t stride = (static_cast<size_t>(image.width) + 7) / 8;
    std::vector<char> source(stride * image.height), mask(stride * image.height);
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) {
        uint8_t px = image.pixels[static_cast<size_t>(y) * image.width + x];
        char bit = static_cast<char>(1 << (x % 8)); // X bitmaps are least significant bit first
        if (px != CURSOR_CLEAR) mask[y * stride + x / 8] |= bit;
        if (px == CURSOR_BLACK || px == CURSOR_INVERT) source[y * stride + x / 8] |= bit;
      }
    Pixmap s = XCreateBitmapFromData(dpy_, root_, source.data(), image.width, image.height);
    Pixmap m = XCreateBitmapFromData(dpy_, root_, mask.data(), image.width, image.height);
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = black.flags = DoRed | DoGreen | DoBlue;
    ::Cursor c = XCreatePixmapCursor(dpy_, s, m, &black, &white, static_cast<unsigned>(image.hotX),
                                     static_cast<unsigned>(image.hotY));
    XFreePixmap(dpy_, s);
    XFreePixmap(dpy_, m);
    pictureCursors_[handle] = c;
    return c;
  }

  Window FindMarked(Window parent, const std::string& name, int depth) {
    Window root, up, *kids = nullptr;
    unsigned n = 0;
    if (depth > 3 || !XQueryTree(dpy_, parent, &root, &up, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      if (byX_.count(kids[i])) continue; // this process's own
      Atom type;
      int format;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy_, kids[i], instance_, 0, 64, False, utf8_, &type, &format, &count,
                             &after, &data) == Success &&
          data && format == 8 && std::string(reinterpret_cast<char*>(data), count) == name)
        found = kids[i];
      if (data) XFree(data);
    }
    for (unsigned i = 0; i < n && !found; ++i)
      found = FindMarked(kids[i], name, depth + 1);
    if (kids) XFree(kids);
    return found;
  }

  WinHandle Find(Window x) {
    auto it = byX_.find(x);
    return it == byX_.end() ? 0 : it->second;
  }

  void Handle(XEvent& e) {
    if (input_.Filter(e)) return; // a dead key or a step of a compose sequence
    if (clip_.Handle(e)) return;
    WinHandle h = Find(e.xany.window);
    switch (e.type) {
    case Expose: {
      WinData* w = WinFind(h);
      if (!w) return;
      // The backing store still holds what was drawn there (child windows included, which a
      // repaint of a window clipping its children would leave out): it is only shown again.
      WinMarkDirty(w, WinRect{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                              e.xexpose.y + e.xexpose.height});
      return;
    }
    case MapNotify: {
      WinData* w = WinFind(h);
      if (!w) return;
      wins_[h].mapped = true;
      w->iconic = false; // the desktop brought it back
      // Nothing was drawn while it was away: everything in it paints again.
      WinRedraw(h, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
      WinMarkDirty(w, WinRect{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top});
      return;
    }
    case UnmapNotify:
      if (h) wins_[h].mapped = false;
      return;
    case ConfigureNotify: {
      if (!h) return;
      WinData* w = WinFind(h);
      if (!w) return;
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(dpy_, e.xconfigure.window, root_, 0, 0, &x, &y, &child);
      WinRect now{x, y, x + e.xconfigure.width, y + e.xconfigure.height};
      if (now.left == w->rect.left && now.top == w->rect.top && now.right == w->rect.right &&
          now.bottom == w->rect.bottom)
        return;
      fromX_ = true;
      WinSetPos(h, 0, now.left, now.top, now.right - now.left, now.bottom - now.top,
                SWP_NOZORDER | SWP_NOACTIVATE);
      fromX_ = false;
      return;
    }
    case ClientMessage:
      if (!h || e.xclient.message_type != wmProtocols_ ||
          static_cast<Atom>(e.xclient.data.l[0]) != wmDelete_)
        return;
      // A disabled window (the owner of a modal dialog) takes no input, its close button
      // included: closing it would pull the dialog's owner away under its running loop.
      if (WinIsEnabled(h))
        WinPostMessage(h, WM_CLOSE, 0, 0);
      else
        WinMessageBeep(0);
      return;
    case FocusOut: input_.Focus(e.xfocus.window, false); return;
    case FocusIn:
      input_.Focus(e.xfocus.window, true);
      if (!h || WinGetActive() == h) return;
      if (WinIsEnabled(h)) {
        fromX_ = true;
        WinSetActive(h);
        fromX_ = false;
      } else if (WinData* active = WinFind(WinGetActive())) {
        // The desktop chose a disabled window (the owner of a modal dialog): the dialog comes
        // forward again and keeps the keys, or it would be hidden behind its owner.
        TopActivate(active);
      }
      return;
    case ButtonPress:
    case ButtonRelease: {
      WinPoint p{e.xbutton.x_root, e.xbutton.y_root};
      unsigned b = e.xbutton.button;
      if (b == 4 || b == 5) {
        if (e.type == ButtonPress) WinInputMouse(WinInputKind::Wheel, 0, p, b == 4 ? 120 : -120);
        return;
      }
      int32_t vk = b == 1 ? VK_LBUTTON : b == 2 ? VK_MBUTTON : b == 3 ? VK_RBUTTON : 0;
      if (!vk) return;
      WinInputMouse(e.type == ButtonPress ? WinInputKind::ButtonDown : WinInputKind::ButtonUp, vk,
                    p, 0);
      return;
    }
    case MotionNotify: {
      XEvent next;
      while (XCheckTypedWindowEvent(dpy_, e.xmotion.window, MotionNotify, &next))
        e = next;
      WinInputMouse(WinInputKind::MouseMove, 0, WinPoint{e.xmotion.x_root, e.xmotion.y_root}, 0);
      return;
    }
    case KeyPress:
    case KeyRelease: Key(e.xkey); return;
    default: return;
    }
  }

  // A key: through the input method where the window has one, else translated here. What
  // it types goes with the key as a Windows-1252 character; a character that has no place
  // there is refused with a beep, never typed as another one.
  void Key(XKeyEvent& key) {
    WinInputKind kind = key.type == KeyPress ? WinInputKind::KeyDown : WinInputKind::KeyUp;
    std::string typed;
    KeySym sym = 0;
    bool viaMethod = input_.Lookup(key, typed, sym);
    if (!viaMethod) {
      char buf[8] = {};
      int n = XLookupString(&key, buf, sizeof buf, &sym, nullptr);
      if (n == 1) typed.assign(buf, 1);
    }
    if (sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch) {
      // AltGr is Ctrl and the right Alt together, as a Windows layout has it: the keys
      // pressed with it type characters, not system keys.
      WinInputKey(kind, VK_LCONTROL, 0);
      WinInputKey(kind, VK_RMENU, 0);
      return;
    }
    // A symbol other than the one typed (a composed character arrives without its key):
    // the key is read from the event's own key code.
    if (sym == NoSymbol && key.keycode) sym = XLookupKeysym(&key, 0);
    int32_t vk = KeyEventToVk(key, sym);
    bool control = (key.state & ControlMask) != 0;
    std::string chars;
    int32_t refused = 0;
    if (viaMethod) {
      refused = WinX11TypedToCp1252(typed, chars);
    } else {
      // Latin-1 printable characters are the same in Windows-1252.
      unsigned char c = typed.size() == 1 ? static_cast<unsigned char>(typed[0]) : 0;
      if (c >= 0x20 && c != 0x7F && c < 0x80)
        chars.assign(1, static_cast<char>(c));
      else if (uint8_t b = WinX11KeysymToCp1252(sym))
        chars.assign(1, static_cast<char>(b));
      else if (kind == WinInputKind::KeyDown && WinX11KeysymTypesCharacter(sym))
        refused = 1;
    }
    // Control characters and Ctrl combinations type nothing; their keys say what they are.
    std::string kept;
    for (char ch : chars)
      if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F && !control) kept += ch;
    if (refused && !control) WinMessageBeep(0);
    uint8_t first = kept.empty() ? 0 : static_cast<uint8_t>(kept[0]);
    WinInputKey(kind, vk, first);
    // A method can type several characters at once: each further one comes as a key of its
    // own that stands for it.
    for (size_t i = 1; i < kept.size(); ++i) {
      WinInputKey(WinInputKind::KeyDown, kVkOther, static_cast<uint8_t>(kept[i]));
      WinInputKey(WinInputKind::KeyUp, kVkOther, 0);
    }
  }

  Display* dpy_;
  int screen_;
  Window root_;
  Atom wmProtocols_, wmDelete_, netWmName_, utf8_, workArea_;
  Atom instance_, netWmPid_, netActive_;
  GC gc_;
  std::map<WinHandle, XWin> wins_;
  std::map<Window, WinHandle> byX_;
  std::map<unsigned, ::Cursor> cursors_;
  std::map<uint32_t, ::Cursor> pictureCursors_;
  uint32_t cursor_ = IDC_ARROW;
  bool fromX_ = false;
  WinX11Clipboard clip_;
  WinX11Input input_;
};

} // namespace

std::unique_ptr<WinBackend> WinMakeX11Backend() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  return std::make_unique<X11Backend>(d);
}
