// Windows: creation and destruction, the parent/child/owner tree and z-order, procedures and
// subclassing, user data and extra bytes, text, visibility, enabling and geometry.
#include <algorithm>
#include <cstring>

#include "platform/win_internal.h"

namespace {

WinHandle gNextHandle = 0x100; // handles are never reused; small values are z-order places
std::vector<std::unique_ptr<WinData>> gDead;

std::vector<WinHandle>& SiblingList(WinData* w) {
  if (w->style & WS_CHILD) {
    WinData* p = WinFind(w->parent);
    if (p) return p->children;
  }
  return WinTopLevels();
}

void Unlink(WinData* w) {
  std::vector<WinHandle>* list = &WinTopLevels();
  if (w->style & WS_CHILD) {
    auto it = WinTable().find(w->parent);
    if (it != WinTable().end()) list = &it->second->children;
  }
  list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
}

// Non-client insets of a child window; a top-level's frame is the desktop's.
WinRect Insets(uint32_t style, uint32_t exStyle) {
  WinRect in{0, 0, 0, 0};
  if (!(style & WS_CHILD)) return in;
  int32_t b = 0;
  if (style & WS_BORDER) b += 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  in = {b, b, b, b};
  if (style & WS_VSCROLL) in.right += WinGetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += WinGetSystemMetrics(SM_CYHSCROLL);
  return in;
}

void SendDestroyTree(WinHandle h) {
  WinData* w = WinFind(h);
  if (!w) return;
  WinSendMessage(h, WM_DESTROY, 0, 0);
  w = WinFind(h);
  if (!w) return;
  std::vector<WinHandle> kids = w->children;
  for (WinHandle k : kids) {
    WinData* c = WinFind(k);
    if (c) c->destroying = true;
    SendDestroyTree(k);
  }
}

void FinishDestroyTree(WinHandle h) {
  WinData* w = WinFind(h);
  if (!w) return;
  std::vector<WinHandle> kids = w->children;
  for (WinHandle k : kids)
    FinishDestroyTree(k);
  WinSendMessage(h, WM_NCDESTROY, 0, 0);
  auto it = WinTable().find(h);
  if (it == WinTable().end() || it->second->dead) return;
  w = it->second.get();
  Unlink(w);
  w->dead = true;
  WinTimerRemoveWindow(h);
  WinQueueRemoveWindow(h);
  WinInputWindowGone(h, w->owner);
  if (!(w->style & WS_CHILD)) {
    WinGetBackend().TopDestroyed(w);
    WinSurfaceRelease(w);
  }
  gDead.push_back(std::move(it->second));
  WinTable().erase(it);
}

} // namespace

std::unordered_map<WinHandle, std::unique_ptr<WinData>>& WinTable() {
  static std::unordered_map<WinHandle, std::unique_ptr<WinData>> table;
  return table;
}

std::vector<WinHandle>& WinTopLevels() {
  static std::vector<WinHandle> tops;
  return tops;
}

WinData* WinFind(WinHandle hwnd) {
  if (!hwnd) return nullptr;
  auto it = WinTable().find(hwnd);
  return it == WinTable().end() || it->second->dead ? nullptr : it->second.get();
}

void WinPurgeDead() {
  if (WinSendDepth() == 0) gDead.clear();
}

bool WinIsWindow(WinHandle hwnd) {
  return WinFind(hwnd) != nullptr;
}

// ---- Creation and destruction

WinHandle WinCreate(uint32_t exStyle, const char* className, const char* name, uint32_t style,
                    int32_t x, int32_t y, int32_t cx, int32_t cy, WinHandle parent, uint32_t id,
                    LParam createParam) {
  WinClassData* cls = WinFindClass(className);
  if (!cls) return 0;
  WinData* parentData = WinFind(parent);
  if ((style & WS_CHILD) && !parentData) return 0;

  auto data = std::make_unique<WinData>();
  WinData* w = data.get();
  w->handle = gNextHandle++;
  w->cls = cls;
  w->proc = cls->cls.proc;
  w->style = style;
  w->exStyle = exStyle;
  w->extra.assign(static_cast<size_t>(cls->cls.windowExtra), 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = id;
  } else if (parentData) {
    w->owner = WinGetAncestorTop(parent);
  }
  if (x == CW_USEDEFAULT) x = y = 40;
  if (cx == CW_USEDEFAULT) {
    cx = 640;
    cy = 480;
  }
  w->rect = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
  w->style &= ~WS_VISIBLE; // shown below, after creation
  WinHandle h = w->handle;
  WinTable().emplace(h, std::move(data));
  if (style & WS_CHILD)
    parentData->children.push_back(h); // children stack in creation order
  else
    WinTopLevels().insert(WinTopLevels().begin(), h);
  if (!(style & WS_CHILD)) {
    WinSurfaceEnsure(w);
    WinGetBackend().TopCreated(w);
  }

  WinCreateStruct cs{createParam,       id,     parent, cy, cx, y, x, style, name,
                     cls->name.c_str(), exStyle};
  if (!WinSendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LParam>(&cs))) {
    WinDestroy(h);
    return 0;
  }
  if (WinSendMessage(h, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
    WinDestroy(h);
    return 0;
  }
  w = WinFind(h);
  if (!w) return 0;
  WinRect client;
  WinGetClientRect(h, &client);
  WinSendMessage(h, WM_SIZE, SIZE_RESTORED, WinMakeLParam(client.right, client.bottom));
  w = WinFind(h);
  if (!w) return 0;
  WinSendMessage(h, WM_MOVE, 0, WinMakeLParam(w->rect.left, w->rect.top));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    WinSendMessage(parent, WM_PARENTNOTIFY, WinMakeWParam(WM_CREATE, id), static_cast<LParam>(h));
  if (!WinFind(h)) return 0;
  if (style & WS_VISIBLE) WinShow(h, SW_SHOW);
  return WinFind(h) ? h : 0;
}

bool WinDestroy(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  if (!(w->style & WS_CHILD)) {
    std::vector<WinHandle> owned;
    for (WinHandle t : WinTopLevels())
      if (WinData* o = WinFind(t); o && o->owner == hwnd) owned.push_back(t);
    for (WinHandle t : owned)
      WinDestroy(t);
  }
  w = WinFind(hwnd);
  if (!w) return true;
  if (w->style & WS_VISIBLE) {
    if (w->style & WS_CHILD)
      WinInvalidateParentArea(w);
    else
      WinGetBackend().TopShown(w, false);
  }
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    WinSendMessage(w->parent, WM_PARENTNOTIFY, WinMakeWParam(WM_DESTROY, w->id),
                   static_cast<LParam>(hwnd));
  SendDestroyTree(hwnd);
  FinishDestroyTree(hwnd);
  WinPurgeDead();
  return true;
}

// ---- Procedures and slots

LResult WinCallProc(WinProc proc, WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

WinProc WinGetProc(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w ? w->proc : nullptr;
}

WinProc WinSetProc(WinHandle hwnd, WinProc proc) {
  WinData* w = WinFind(hwnd);
  if (!w || !proc) return nullptr;
  WinProc old = w->proc;
  w->proc = proc;
  return old;
}

intptr_t WinGetUserData(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w ? w->userData : 0;
}

intptr_t WinSetUserData(WinHandle hwnd, intptr_t value) {
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  intptr_t old = w->userData;
  w->userData = value;
  return old;
}

namespace {

template <typename T> T ExtraSlot(WinData* w, int32_t index, const T* set) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size()) return 0;
  T old;
  std::memcpy(&old, w->extra.data() + index, sizeof(T));
  if (set) std::memcpy(w->extra.data() + index, set, sizeof(T));
  return old;
}

intptr_t LongSlot(WinHandle hwnd, int32_t index, const intptr_t* set) {
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  intptr_t old = 0;
  switch (index) {
  case GWL_WNDPROC:
    old = reinterpret_cast<intptr_t>(w->proc);
    if (set && *set) w->proc = reinterpret_cast<WinProc>(*set);
    return old;
  case GWL_USERDATA:
    old = w->userData;
    if (set) w->userData = *set;
    return old;
  case GWL_ID:
    old = w->id;
    if (set) w->id = static_cast<uint32_t>(*set);
    return old;
  case GWL_STYLE:
    old = static_cast<int32_t>(w->style);
    if (set) w->style = static_cast<uint32_t>(*set);
    return old;
  case GWL_EXSTYLE:
    old = static_cast<int32_t>(w->exStyle);
    if (set) w->exStyle = static_cast<uint32_t>(*set);
    return old;
  case GWL_HWNDPARENT: return (w->style & WS_CHILD) ? w->parent : w->owner;
  case GWL_HINSTANCE: return 0;
  default: break;
  }
  return 0;
}

} // namespace

int32_t WinGetLong(WinHandle hwnd, int32_t index) {
  if (index < 0) return static_cast<int32_t>(LongSlot(hwnd, index, nullptr));
  WinData* w = WinFind(hwnd);
  return w ? ExtraSlot<int32_t>(w, index, nullptr) : 0;
}

int32_t WinSetLong(WinHandle hwnd, int32_t index, int32_t value) {
  if (index < 0) {
    intptr_t v = value;
    return static_cast<int32_t>(LongSlot(hwnd, index, &v));
  }
  WinData* w = WinFind(hwnd);
  return w ? ExtraSlot<int32_t>(w, index, &value) : 0;
}

intptr_t WinGetLongPtr(WinHandle hwnd, int32_t index) {
  if (index < 0) return LongSlot(hwnd, index, nullptr);
  WinData* w = WinFind(hwnd);
  return w ? ExtraSlot<intptr_t>(w, index, nullptr) : 0;
}

intptr_t WinSetLongPtr(WinHandle hwnd, int32_t index, intptr_t value) {
  if (index < 0) return LongSlot(hwnd, index, &value);
  WinData* w = WinFind(hwnd);
  return w ? ExtraSlot<intptr_t>(w, index, &value) : 0;
}

uint32_t WinGetStyle(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w ? w->style : 0;
}

uint32_t WinGetExStyle(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w ? w->exStyle : 0;
}

uint32_t WinGetId(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w ? w->id : 0;
}

bool WinSetText(WinHandle hwnd, std::string_view text) {
  std::string s(text);
  return WinSendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(s.c_str())) != 0;
}

int32_t WinGetText(WinHandle hwnd, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  return static_cast<int32_t>(WinSendMessage(hwnd, WM_GETTEXT, static_cast<WParam>(size),
                                             reinterpret_cast<LParam>(buffer)));
}

std::string WinGetTextString(WinHandle hwnd) {
  LResult n = WinSendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int32_t got = WinGetText(hwnd, s.data(), static_cast<int32_t>(s.size()));
  s.resize(static_cast<size_t>(std::clamp<int32_t>(got, 0, static_cast<int32_t>(n))));
  return s;
}

// ---- Tree

WinHandle WinGetParent(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

WinHandle WinGetOwner(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w && !(w->style & WS_CHILD) ? w->owner : 0;
}

WinHandle WinSetParent(WinHandle hwnd, WinHandle parent) {
  WinData* w = WinFind(hwnd);
  WinData* p = WinFind(parent);
  if (!w || !(w->style & WS_CHILD) || !p || WinIsChild(hwnd, parent) || hwnd == parent) return 0;
  WinHandle old = w->parent;
  if (w->style & WS_VISIBLE) WinInvalidateParentArea(w);
  Unlink(w);
  w->parent = parent;
  p->children.insert(p->children.begin(), hwnd);
  if (w->style & WS_VISIBLE) WinInvalidateRect(hwnd, nullptr, true);
  return old;
}

WinHandle WinGetWindow(WinHandle hwnd, uint32_t rel) {
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (rel == GW_OWNER) return WinGetOwner(hwnd);
  std::vector<WinHandle>& list = SiblingList(w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it == list.end()) return 0;
  switch (rel) {
  case GW_HWNDFIRST: return list.front();
  case GW_HWNDLAST: return list.back();
  case GW_HWNDNEXT: return it + 1 == list.end() ? 0 : *(it + 1);
  case GW_HWNDPREV: return it == list.begin() ? 0 : *(it - 1);
  default: return 0;
  }
}

WinHandle WinGetTopWindow(WinHandle parent) {
  if (!parent) return WinTopLevels().empty() ? 0 : WinTopLevels().front();
  return WinGetWindow(parent, GW_CHILD);
}

WinHandle WinGetItem(WinHandle parent, uint32_t id) {
  WinData* p = WinFind(parent);
  if (!p) return 0;
  for (WinHandle c : p->children)
    if (WinData* w = WinFind(c); w && w->id == id) return c;
  return 0;
}

bool WinIsChild(WinHandle parent, WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return true;
    w = WinFind(w->parent);
  }
  return false;
}

WinHandle WinGetAncestorTop(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  while (w && (w->style & WS_CHILD)) {
    WinData* p = WinFind(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : 0;
}

WinHandle WinFindWindow(const char* className, const char* title) {
  for (WinHandle t : WinTopLevels()) {
    WinData* w = WinFind(t);
    if (!w) continue;
    if (className && strcasecmp(className, w->cls->name.c_str()) != 0) continue;
    if (title && w->text != title) continue;
    return t;
  }
  return 0;
}

void WinEnumChildren(WinHandle parent, const std::function<bool(WinHandle)>& fn) {
  WinData* p = WinFind(parent);
  if (!p) return;
  std::vector<WinHandle> kids = p->children;
  for (WinHandle k : kids) {
    if (!WinFind(k)) continue;
    if (!fn(k)) return;
    bool stop = false;
    WinEnumChildren(k, [&](WinHandle g) {
      if (!fn(g)) stop = true;
      return !stop;
    });
    if (stop) return;
  }
}

// ---- Visibility and state

bool WinReallyVisible(const WinData* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE) || w->iconic) return false;
    if (!(w->style & WS_CHILD)) return true;
    w = WinFind(w->parent);
  }
  return false;
}

bool WinIsVisible(WinHandle hwnd) {
  return WinReallyVisible(WinFind(hwnd));
}

bool WinShow(WinHandle hwnd, int32_t cmd) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  bool top = !(w->style & WS_CHILD);
  if (top) {
    w->iconic = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
    w->zoomed = cmd == SW_MAXIMIZE ? true : (cmd == SW_RESTORE ? false : w->zoomed);
  }
  if (show != was) {
    WinSendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    w = WinFind(hwnd);
    if (!w) return was;
    if (show) {
      w->style |= WS_VISIBLE;
      WinInvalidateInternal(w, WinClientRectIn(w), true, true);
      w->needNcPaint = true;
      if (top) WinGetBackend().TopShown(w, true);
    } else {
      if (!top) WinInvalidateParentArea(w);
      w->style &= ~WS_VISIBLE;
      if (top) WinGetBackend().TopShown(w, false);
      WinHandle f = WinGetFocus();
      if (f && (f == hwnd || WinIsChild(hwnd, f))) WinSetFocus(top ? 0 : w->parent);
      w = WinFind(hwnd);
      if (!w) return was;
      if (top && WinGetActive() == hwnd) {
        WinData* o = WinFind(w->owner);
        WinSetActive(o && WinReallyVisible(o) ? o->handle : 0);
      }
    }
  }
  w = WinFind(hwnd);
  if (w && top && show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
      cmd != SW_SHOWMINNOACTIVE && !w->iconic)
    WinSetActive(hwnd);
  return was;
}

bool WinEnable(WinHandle hwnd, bool enable) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!enable) {
    WinHandle f = WinGetFocus();
    if (f && (f == hwnd || WinIsChild(hwnd, f))) WinSetFocus(0);
    WinHandle c = WinGetCapture();
    if (c && (c == hwnd || WinIsChild(hwnd, c))) WinReleaseCapture();
  }
  WinSendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool WinIsEnabled(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w && !(w->style & WS_DISABLED);
}

bool WinIsIconic(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w && w->iconic;
}

bool WinIsZoomed(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w && w->zoomed;
}

// ---- Geometry

WinRect WinClientRectIn(const WinData* w) {
  WinRect in = Insets(w->style, w->exStyle);
  int32_t cw = std::max(0, w->rect.right - w->rect.left - in.left - in.right);
  int32_t ch = std::max(0, w->rect.bottom - w->rect.top - in.top - in.bottom);
  return WinRect{0, 0, cw, ch};
}

namespace {
WinPoint ClientInset(const WinData* w) {
  WinRect in = Insets(w->style, w->exStyle);
  return WinPoint{in.left, in.top};
}
} // namespace

WinPoint WinClientOrigin(const WinData* w) {
  WinPoint in = ClientInset(w);
  WinPoint p{w->rect.left + in.x, w->rect.top + in.y};
  if (w->style & WS_CHILD) {
    if (WinData* parent = WinFind(w->parent)) {
      WinPoint po = WinClientOrigin(parent);
      p.x += po.x;
      p.y += po.y;
    }
  }
  return p;
}

WinPoint WinOriginOnSurface(const WinData* w) {
  if (!(w->style & WS_CHILD)) return WinPoint{0, 0};
  WinData* parent = WinFind(w->parent);
  if (!parent) return WinPoint{0, 0};
  WinPoint po = WinOriginOnSurface(parent);
  WinPoint in = ClientInset(parent);
  return WinPoint{po.x + in.x + w->rect.left, po.y + in.y + w->rect.top};
}

bool WinGetWindowRect(WinHandle hwnd, WinRect* out) {
  WinData* w = WinFind(hwnd);
  if (!w || !out) return false;
  WinPoint o{w->rect.left, w->rect.top};
  if (w->style & WS_CHILD) {
    if (WinData* parent = WinFind(w->parent)) {
      WinPoint po = WinClientOrigin(parent);
      o.x += po.x;
      o.y += po.y;
    }
  }
  *out =
      WinRect{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return true;
}

bool WinGetClientRect(WinHandle hwnd, WinRect* out) {
  WinData* w = WinFind(hwnd);
  if (!w || !out) return false;
  *out = WinClientRectIn(w);
  return true;
}

bool WinAdjustWindowRect(WinRect* rect, uint32_t style, uint32_t exStyle) {
  if (!rect) return false;
  WinRect in = Insets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return true;
}

bool WinClientToScreen(WinHandle hwnd, WinPoint* pt) {
  WinData* w = WinFind(hwnd);
  if (!w || !pt) return false;
  WinPoint o = WinClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return true;
}

bool WinScreenToClient(WinHandle hwnd, WinPoint* pt) {
  WinData* w = WinFind(hwnd);
  if (!w || !pt) return false;
  WinPoint o = WinClientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return true;
}

void WinMapPoints(WinHandle from, WinHandle to, WinPoint* pts, int32_t count) {
  WinPoint a{0, 0}, b{0, 0};
  if (WinData* f = WinFind(from)) a = WinClientOrigin(f);
  if (WinData* t = WinFind(to)) b = WinClientOrigin(t);
  for (int32_t i = 0; i < count; ++i) {
    pts[i].x += a.x - b.x;
    pts[i].y += a.y - b.y;
  }
}

bool WinSetPos(WinHandle hwnd, WinHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t flags) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  WinWindowPos pos{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  WinSendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&pos));
  w = WinFind(hwnd);
  if (!w) return false;
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  WinRect old = w->rect;
  WinRect now{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = old.left != now.left || old.top != now.top;
  bool sized = (old.right - old.left) != pos.cx || (old.bottom - old.top) != pos.cy;
  bool top = !(w->style & WS_CHILD);
  bool redraw = !(pos.flags & SWP_NOREDRAW);
  if ((moved || sized) && redraw && !top && (w->style & WS_VISIBLE)) WinInvalidateParentArea(w);
  w->rect = now;
  if (!(pos.flags & SWP_NOZORDER)) {
    std::vector<WinHandle>& list = SiblingList(w);
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)
      list.insert(list.begin(), hwnd);
    else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST)
      list.push_back(hwnd);
    else {
      auto it = std::find(list.begin(), list.end(), insertAfter);
      list.insert(it == list.end() ? list.end() : it + 1, hwnd);
    }
    if (!top && redraw && (w->style & WS_VISIBLE))
      WinInvalidateInternal(w, WinClientRectIn(w), true, true);
  }
  if (top && (moved || sized)) {
    if (sized) WinSurfaceEnsure(w);
    WinGetBackend().TopMoved(w);
  }
  if (sized && redraw) {
    WinInvalidateInternal(w, WinClientRectIn(w), true, true);
    w->needNcPaint = true;
  } else if (moved && redraw && !top && (w->style & WS_VISIBLE)) {
    WinInvalidateInternal(w, WinClientRectIn(w), true, true);
    w->needNcPaint = true;
  }
  if (pos.flags & SWP_SHOWWINDOW) WinShow(hwnd, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (pos.flags & SWP_HIDEWINDOW) WinShow(hwnd, SW_HIDE);
  if (moved || sized) WinSendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&pos));
  return true;
}

bool WinMove(WinHandle hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint) {
  return WinSetPos(hwnd, 0, x, y, cx, cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// ---- Hit testing

namespace {

WinRect WindowRectScreen(const WinData* w) {
  WinRect r;
  WinGetWindowRect(w->handle, &r);
  return r;
}

bool Contains(const WinRect& r, WinPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

WinHandle Descend(WinData* w, WinPoint pt) {
  std::vector<WinHandle> kids = w->children;
  for (WinHandle k : kids) {
    WinData* c = WinFind(k);
    if (!c || !(c->style & WS_VISIBLE) || !Contains(WindowRectScreen(c), pt)) continue;
    if (c->style & WS_DISABLED) return w->handle;
    LResult ht = WinSendMessage(k, WM_NCHITTEST, 0, WinMakeLParam(pt.x, pt.y));
    if (ht == HTTRANSPARENT) continue;
    c = WinFind(k);
    if (!c) continue;
    return Descend(c, pt);
  }
  return w->handle;
}

} // namespace

WinHandle WinFromPoint(WinPoint pt) {
  std::vector<WinHandle> tops = WinTopLevels();
  for (WinHandle t : tops) {
    WinData* w = WinFind(t);
    if (!w || !WinReallyVisible(w) || !Contains(w->rect, pt)) continue;
    return Descend(w, pt);
  }
  return 0;
}

WinHandle WinChildFromPoint(WinHandle parent, WinPoint clientPt) {
  WinData* p = WinFind(parent);
  if (!p) return 0;
  WinRect client = WinClientRectIn(p);
  if (!Contains(client, clientPt)) return 0;
  for (WinHandle k : p->children) {
    WinData* c = WinFind(k);
    if (c && Contains(c->rect, clientPt)) return k;
  }
  return parent;
}

// ---- Scroll information of a window's own bars

WinScrollGeometry WinScrollMeasure(const WinScrollInfo& si, int32_t length) {
  WinScrollGeometry g{};
  g.arrow = std::min(WinGetSystemMetrics(SM_CYVTHUMB), std::max(length, 0) / 2);
  g.track = std::max(0, length - 2 * g.arrow);
  int32_t span = std::max(1, si.max - si.min + 1);
  g.range = std::max(0, si.page ? span - static_cast<int32_t>(si.page) : span - 1);
  g.thumbLen = si.page
                   ? std::max<int32_t>(8, static_cast<int32_t>(int64_t(g.track) * si.page / span))
                   : std::min<int32_t>(16, g.track);
  g.thumbLen = std::min(g.thumbLen, g.track);
  g.thumbAt =
      g.range > 0
          ? static_cast<int32_t>(int64_t(g.track - g.thumbLen) * (si.pos - si.min) / g.range)
          : 0;
  g.thumbAt = std::clamp(g.thumbAt, 0, std::max(0, g.track - g.thumbLen));
  return g;
}

int32_t WinSetScrollInfo(WinHandle hwnd, int32_t bar, const WinScrollInfo* info, bool redraw) {
  if (!info) return 0;
  if (bar == SB_CTL)
    return static_cast<int32_t>(
        WinSendMessage(hwnd, SBM_SETSCROLLINFO, redraw ? 1 : 0, reinterpret_cast<LParam>(info)));
  WinData* w = WinFind(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  WinScrollInfo& s = w->scroll[bar];
  if (info->mask & SIF_RANGE) {
    s.min = info->min;
    s.max = info->max;
  }
  if (info->mask & SIF_PAGE) s.page = info->page;
  if (info->mask & SIF_POS) s.pos = info->pos;
  int32_t span = s.max - s.min + 1;
  if (s.page > static_cast<uint32_t>(std::max(span, 0)))
    s.page = static_cast<uint32_t>(std::max(span, 0));
  int32_t maxPos = s.max - std::max<int32_t>(static_cast<int32_t>(s.page) - 1, 0);
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, maxPos));
  if (redraw) {
    w->needNcPaint = true;
    WinInvalidateInternal(w, WinRect{0, 0, 0, 0}, false, false);
  }
  return s.pos;
}

bool WinGetScrollInfo(WinHandle hwnd, int32_t bar, WinScrollInfo* info) {
  if (!info) return false;
  if (bar == SB_CTL)
    return WinSendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LParam>(info)) != 0;
  WinData* w = WinFind(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return false;
  const WinScrollInfo& s = w->scroll[bar];
  if (info->mask & SIF_RANGE) {
    info->min = s.min;
    info->max = s.max;
  }
  if (info->mask & SIF_PAGE) info->page = s.page;
  if (info->mask & SIF_POS) info->pos = s.pos;
  if (info->mask & SIF_TRACKPOS) info->trackPos = s.pos;
  return true;
}
