// The window tree: parent, owner, children in z-order, relations, and visibility and
// enabling, which follow the tree.
#include <algorithm>
#include <cstring>

#include "platform/win_internal.h"

// Returns the live list that holds w, so edits through it change the tree. A child whose parent
// can't be found falls back to the top-level list.
std::vector<WinHandle>& WinSiblings(WinData* w) {
  if (w->style & WS_CHILD) {
    WinData* p = WinFind(w->parent);
    if (p) return p->children;
  }
  return WinTopLevels();
}

// Removes the handle from its list and leaves w's own parent field as it was; a handle that isn't
// listed changes nothing.
void WinUnlink(WinData* w) {
  std::vector<WinHandle>* list = &WinTopLevels();
  if (w->style & WS_CHILD) {
    auto it = WinTable().find(w->parent);
    if (it != WinTable().end()) list = &it->second->children;
  }
  list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
}

// Non-client insets of a child window; a top-level's frame is the desktop's.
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

WinHandle WinGetWindow(WinHandle hwnd, uint32_t rel) {
  WinData* w = WinFind(hwnd);
  if (!w) return 0;
  // Child and owner come from the window itself, so they are answered before its place among its
  // siblings is looked up.
  if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (rel == GW_OWNER) return WinGetOwner(hwnd);
  std::vector<WinHandle>& list = WinSiblings(w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it == list.end()) return 0;
  switch (rel) {
  case GW_HWNDFIRST: return list.front();
  case GW_HWNDLAST: return list.back();
  // The front of the list is the top of the z-order, so next means one further down; both ends
  // answer 0.
  case GW_HWNDNEXT: return it + 1 == list.end() ? 0 : *(it + 1);
  case GW_HWNDPREV: return it == list.begin() ? 0 : *(it - 1);
  default: return 0;
  }
}

WinHandle WinGetTopWindow(WinHandle parent) {
  if (!parent) return WinTopLevels().empty() ? 0 : WinTopLevels().front();
  return WinGetWindow(parent, GW_CHILD);
}

// Looks at direct children only; when two share an id, the one higher in the z-order wins.
WinHandle WinGetItem(WinHandle parent, uint32_t id) {
  WinData* p = WinFind(parent);
  if (!p) return 0;
  for (WinHandle c : p->children)
    if (WinData* w = WinFind(c); w && w->id == id) return c;
  return 0;
}

// Climbs parent links and stops at the first window without WS_CHILD, so owned windows don't
// count, nor does a window count as its own child.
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
    // A child whose parent is gone counts as its own top.
    if (!p) break;
    w = p;
  }
  return w ? w->handle : 0;
}

// A null argument matches anything. Class names compare without regard to case, titles exactly.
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
  // Walks a copy, since fn may create, destroy or reorder children; each handle is looked up again
  // before use.
  std::vector<WinHandle> kids = p->children;
  for (WinHandle k : kids) {
    if (!WinFind(k)) continue;
    if (!fn(k)) return;
    bool stop = false;
    // Each child comes before its own descendants. The flag carries a false from fn out of the
    // nested walk, so the whole enumeration ends.
    WinEnumChildren(k, [&](WinHandle g) {
      if (!fn(g)) stop = true;
      return !stop;
    });
    if (stop) return;
  }
}

// ---- Visibility and state

bool WinReallyVisible(const WinData* w) {
  // Every window up to the top-level one must be visible and not minimised; null or a broken
  // parent chain gives false.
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

// Returns whether the window was visible before. Calls made here can run window procedures that
// destroy it, hence the repeated WinFind.
bool WinShow(WinHandle hwnd, int32_t cmd) {
  WinData* w = WinFind(hwnd);
  if (!w) return false;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  bool top = !(w->style & WS_CHILD);
  if (top && show) {
    bool wasIconic = w->iconic;
    w->iconic = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
    if (was && wasIconic != w->iconic) WinGetBackend().TopShown(w, true);
    if (was && wasIconic && !w->iconic) {
      // Nothing in it was painted while it was minimised.
      WinInvalidateInternal(w, WinClientRectIn(w), true, true);
      w->needNcPaint = true;
    }
    // SW_SHOW keeps a maximised window maximised; SW_RESTORE and SW_SHOWNORMAL end it.
    bool zoom = cmd == SW_SHOWMAXIMIZED ||
                (w->zoomed && cmd != SW_RESTORE && cmd != SW_SHOWNORMAL && !w->iconic);
    if (zoom != w->zoomed) {
      // Maximised, a window fills the work area; restored, it goes back where it was.
      if (zoom) w->restoreRect = w->rect;
      w->zoomed = zoom;
      WinRect r = zoom ? WinGetWorkArea() : w->restoreRect;
      WinSetPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                SWP_NOZORDER | SWP_NOACTIVATE);
      w = WinFind(hwnd);
      if (!w) return was;
    }
  }
  if (show != was) {
    // Sent before the style bit changes, so the handler still sees the old visibility.
    WinSendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    w = WinFind(hwnd);
    if (!w) return was;
    if (show) {
      w->style |= WS_VISIBLE;
      WinOwnDCsRefit();
      WinInvalidateInternal(w, WinClientRectIn(w), true, true);
      w->needNcPaint = true;
      if (top) WinGetBackend().TopShown(w, true);
    } else {
      if (!top) WinInvalidateParentArea(w);
      w->style &= ~WS_VISIBLE;
      WinOwnDCsRefit();
      if (top) WinGetBackend().TopShown(w, false);
      WinHandle f = WinGetFocus();
      // Focus must not stay inside a hidden window: a child hands it to its parent, a top-level
      // window drops it.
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
  // Already in the wanted state: no message is sent and focus and capture stay put.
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

// Tests the window's own bit; a disabled parent makes no difference here.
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
