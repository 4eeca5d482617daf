// Windows: the window table, creation and destruction, procedures and subclassing, user data
// and extra bytes, and text.
#include <algorithm>
#include <cstring>

#include "platform/win_internal.h"

namespace {

// Keeps the table that maps handles to window records, and creates, looks up, changes and destroys
// those records. WinCreate enters a record before sending it messages and gives back 0 when a
// handler refuses or destroys the window on the way. WinDestroy walks the tree twice, parents
// first for WM_DESTROY and children first for WM_NCDESTROY, and finished records wait in gDead
// until no send is running. A handler can destroy windows, so a record must be looked up again
// after a message before it is used. Text is not stored here but travels as messages to the
// window's procedure.
WinHandle gNextHandle = 0x100; // handles are never reused; small values are z-order places
std::vector<std::unique_ptr<WinData>> gDead;

// Tells a window before its children. The child list is copied because handlers may change it
// during the loop, and each child is marked destroying so that a WinDestroy call on it from a
// handler returns false instead of starting a second teardown.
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

// Works from the deepest children up, so a window gets WM_NCDESTROY after its children have
// finished. Its handle can still be found while it handles that message.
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
  WinOwnDCRelease(w);
  WinUnlink(w);
  // From here WinFind answers null for this handle, though the record still exists for the cleanup
  // calls below.
  w->dead = true;
  WinTimerRemoveWindow(h);
  WinQueueRemoveWindow(h);
  WinInputWindowGone(h, w->owner);
  if (!(w->style & WS_CHILD)) {
    WinGetBackend().TopDestroyed(w);
    WinSurfaceRelease(w);
  }
  // Handing on the activation sent messages, which may have made windows and so moved the
  // table's entries.
  it = WinTable().find(h);
  if (it == WinTable().end()) return;
  // The record is parked, not freed, because callers further up the stack may still hold a pointer
  // to it.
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

// A window destroyed from inside a handler stays in gDead, and is freed by a later call made at
// send depth 0.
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
  // The procedure is copied from the class into the window, so WinSetProc changes this one window
  // and not others of its class.
  w->proc = cls->cls.proc;
  w->style = style;
  w->exStyle = exStyle;
  w->extra.assign(static_cast<size_t>(cls->cls.windowExtra), 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = id;
  } else if (parentData) {
    // Without WS_CHILD the parent argument names an owner, which WinDestroy uses to take owned
    // windows down first.
    w->owner = WinGetAncestorTop(parent);
  }
  // The x value decides for both: a default x replaces y as well, just as a default cx below
  // replaces cy.
  if (x == CW_USEDEFAULT) x = y = 40;
  if (cx == CW_USEDEFAULT) {
    cx = 640;
    cy = 480;
  }
  // Negative sizes count as zero: x = 40 with cx = -5 gives right = 40, an empty width.
  w->rect = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
  w->style &= ~WS_VISIBLE; // shown below, after creation
  WinHandle h = w->handle;
  WinTable().emplace(h, std::move(data));
  if (style & WS_CHILD)
    parentData->children.push_back(h); // children stack in creation order
  else
    WinTopLevels().insert(WinTopLevels().begin(), h);
  if (!(style & WS_CHILD)) {
    // A sizable or overlapped window learns its size limits first: it is made within them.
    WinMinMaxInfo limits;
    if (WinGetTrackLimits(h, &limits)) {
      w = WinFind(h);
      if (!w) return 0;
      cx = w->rect.right - w->rect.left;
      cy = w->rect.bottom - w->rect.top;
      WinKeepToTrackLimits(limits, &cx, &cy);
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
      w->minTrack = limits.minTrackSize;
    }
    WinSurfaceEnsure(w);
    WinGetBackend().TopCreated(w);
  }

  // Carries the position and size after defaults and track limits, but the style as passed, so
  // handlers see WS_VISIBLE although the record has it cleared. The structure is a local, valid
  // only during these two sends.
  WinCreateStruct cs{createParam,       id,     parent, cy, cx, y, x, style, name,
                     cls->name.c_str(), exStyle};
  // Zero refuses here, while WM_CREATE below refuses with -1. Either way WinDestroy runs the
  // normal teardown messages.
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
  // Set before any message goes out, so a nested WinDestroy on the same window returns false.
  w->destroying = true;
  if (!(w->style & WS_CHILD)) {
    // Collected first, because destroying a window changes the top-level list being walked.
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
  WinOwnDCsRefit();
  WinPurgeDead();
  return true;
}

// ---- Procedures and slots

LResult WinCallProc(WinProc proc, WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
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

// Reads a value at a byte offset and, when set is given, replaces it. The whole value must fit:
// with 8 extra bytes, an int32_t at 4 ends at 8 and passes, while one at 5 would end at 9 and
// gives 0. memcpy allows unaligned offsets.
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
    // A zero procedure is ignored, so the window keeps the one it has.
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
    // The cast keeps the sign: style 0x80000000 reads as -2147483648, the same from WinGetLong and
    // WinGetLongPtr.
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

// Negative indexes select the fixed slots and others are byte offsets into the extra bytes. The
// result is cut to 32 bits, so pointer-sized values need WinGetLongPtr.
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
  // A string_view need not end in a zero byte, and the handler receives a plain C string.
  std::string s(text);
  return WinSendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(s.c_str())) != 0;
}

int32_t WinGetText(WinHandle hwnd, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string for the caller if the handler writes nothing.
  buffer[0] = 0;
  return static_cast<int32_t>(WinSendMessage(hwnd, WM_GETTEXT, static_cast<WParam>(size),
                                             reinterpret_cast<LParam>(buffer)));
}

std::string WinGetTextString(WinHandle hwnd) {
  LResult n = WinSendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return std::string();
  // One byte more than the reported length, for the terminator. The count is then clamped, since a
  // procedure may answer anything: with n = 5 the buffer is 6 bytes, and an answer of 9 is cut to
  // 5.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int32_t got = WinGetText(hwnd, s.data(), static_cast<int32_t>(s.size()));
  s.resize(static_cast<size_t>(std::clamp<int32_t>(got, 0, static_cast<int32_t>(n))));
  return s;
}
