// Window classes: registration by name (case-insensitive), class data for superclassing, and
// the class slots of a window's class.
#include <cstring>
#include <map>

#include "platform/win_internal.h"

namespace {

// Names that differ only in case compare as equivalent, so find, emplace and erase all treat them
// as one key.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

// The map is built on the first call, so it exists whenever a class is registered. Holding each
// entry by unique_ptr keeps its address fixed while windows point to it.
std::map<std::string, std::unique_ptr<WinClassData>, NoCaseLess>& Classes() {
  static std::map<std::string, std::unique_ptr<WinClassData>, NoCaseLess> classes;
  return classes;
}

} // namespace

WinClassData* WinFindClass(const char* name) {
  if (!name) return nullptr;
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : it->second.get();
}

bool WinRegisterClass(const WinClass& cls) {
  if (!cls.className || !*cls.className || !cls.proc) return false;
  if (cls.classExtra < 0 || cls.windowExtra < 0 || cls.classExtra > 4096 || cls.windowExtra > 4096)
    return false;
  if (WinFindClass(cls.className)) return false;
  auto data = std::make_unique<WinClassData>();
  data->name = cls.className;
  if (cls.menuName) data->menuName = cls.menuName;
  data->cls = cls;
  // The copied description still points at the caller's strings; both pointers move to the copies
  // held here, so the caller may free its own.
  data->cls.className = data->name.c_str();
  data->cls.menuName = cls.menuName ? data->menuName.c_str() : nullptr;
  data->extra.assign(static_cast<size_t>(cls.classExtra), 0);
  Classes().emplace(data->name, std::move(data));
  return true;
}

bool WinUnregisterClass(const char* className) {
  WinClassData* c = WinFindClass(className);
  if (!c) return false;
  // Windows keep a plain pointer to their class, so one that is not dead blocks the removal.
  for (auto& [h, w] : WinTable())
    if (!w->dead && w->cls == c) return false; // still in use
  Classes().erase(className);
  return true;
}

// The name pointers copied to out refer to the registry's own strings and end with the class's
// registration.
bool WinGetClassInfo(const char* className, WinClass* out) {
  WinClassData* c = WinFindClass(className);
  if (!c || !out) return false;
  *out = c->cls;
  return true;
}

std::string WinGetClassName(WinHandle hwnd) {
  WinData* w = WinFind(hwnd);
  return w ? w->cls->name : std::string();
}

namespace {

// Serves both get and set: a null set only reads. An unknown index answers 0 and writes nothing.
uintptr_t ClassSlot(WinClassData* c, int32_t index, const uintptr_t* set) {
  uintptr_t old = 0;
  auto swap = [&](auto& field) {
    old = static_cast<uintptr_t>(field);
    if (set) field = static_cast<std::remove_reference_t<decltype(field)>>(*set);
  };
  switch (index) {
  case GCL_STYLE: swap(c->cls.style); break;
  case GCL_HBRBACKGROUND: swap(c->cls.background); break;
  case GCL_HCURSOR: swap(c->cls.cursor); break;
  case GCL_HICON: swap(c->cls.icon); break;
  case GCL_CBWNDEXTRA: old = static_cast<uintptr_t>(c->cls.windowExtra); break;
  case GCL_CBCLSEXTRA: old = static_cast<uintptr_t>(c->cls.classExtra); break;
  case GCL_WNDPROC:
    old = reinterpret_cast<uintptr_t>(c->cls.proc);
    // A zero value is ignored, keeping the rule from registration that a class has a procedure.
    if (set && *set) c->cls.proc = reinterpret_cast<WinProc>(*set);
    break;
  default:
    // With 8 extra bytes, index 4 fits (4 + 4 = 8) but 5 does not. Negative indexes are refused
    // before the cast could make them huge.
    if (index >= 0 && static_cast<size_t>(index) + sizeof(uint32_t) <= c->extra.size()) {
      uint32_t v;
      // Copied bytewise because the offset need not be aligned.
      std::memcpy(&v, c->extra.data() + index, sizeof v);
      old = v;
      if (set) {
        v = static_cast<uint32_t>(*set);
        std::memcpy(c->extra.data() + index, &v, sizeof v);
      }
    }
  }
  return old;
}

} // namespace

uintptr_t WinGetClassLong(WinHandle hwnd, int32_t index) {
  WinData* w = WinFind(hwnd);
  return w ? ClassSlot(w->cls, index, nullptr) : 0;
}

uintptr_t WinSetClassLong(WinHandle hwnd, int32_t index, uintptr_t value) {
  WinData* w = WinFind(hwnd);
  return w ? ClassSlot(w->cls, index, &value) : 0;
}
