// The in-process clipboard, and its text and picture shared with the desktop.
#include "platform/clipboard.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/clipboard_image.h"
#include "platform/os_file.h"
#include "platform/win_internal.h"

namespace {

bool gOpen = false;
// Set by emptying or setting data and cleared at each open, so a session that only reads does not
// offer anything to the desktop when it closes.
bool gChanged = false;
// Several formats may map to the same handle, so a block is freed only after checking or
// collecting the handles. Key 0 never occurs, which lets enumeration use it as start and end.
std::map<uint32_t, MemHandle> gData;
std::set<uint32_t> gFetched; // read from another program; forgotten at close
std::map<std::string, uint32_t> gNames;
uint32_t gNextFormat = 0xC000;

// A block handed over again, or under two formats, is the clipboard's once: it is freed when
// no format holds it any more.
void FreeUnlessHeld(MemHandle h) {
  for (const auto& [f, held] : gData)
    if (held == h) return;
  MemFree(h);
}

void DropAll() {
  // The set folds a handle held under two formats into one entry, so it is freed once.
  std::set<MemHandle> blocks;
  for (const auto& [f, h] : gData)
    blocks.insert(h);
  gData.clear();
  gFetched.clear();
  for (MemHandle h : blocks)
    MemFree(h);
}

void Drop(uint32_t format) {
  auto it = gData.find(format);
  if (it == gData.end()) return;
  MemHandle h = it->second;
  // The entry must go first: FreeUnlessHeld searches the map and would otherwise find this very
  // entry and keep the block.
  gData.erase(it);
  gFetched.erase(format);
  FreeUnlessHeld(h);
}

MemHandle BlockOf(const void* p, size_t n, bool terminate) {
  MemHandle h = MemAlloc(static_cast<uint32_t>(n + (terminate ? 1 : 0)));
  if (!h) return 0;
  auto* dst = static_cast<uint8_t*>(MemLock(h));
  // An empty source may have a null pointer, which memcpy must not get even for zero bytes.
  if (n) std::memcpy(dst, p, n);
  MemUnlock(h);
  return h;
}

std::string TextOf(MemHandle h) {
  const char* p = static_cast<const char*>(MemLock(h));
  // The block's size bounds the search, so text that fills its block without a terminator is not
  // read past the end.
  size_t n = p ? strnlen(p, MemSize(h)) : 0;
  std::string s(p ? p : "", n);
  MemUnlock(h);
  return s;
}

// The desktop's text or picture, when no block of ours holds that kind.
MemHandle FetchFromDesktop(uint32_t format) {
  std::vector<uint8_t> bytes;
  bool image = format == CF_DIB;
  if (!WinGetBackend().ClipFetch(image, bytes)) return 0;
  MemHandle h = 0;
  if (image) {
    std::vector<uint8_t> dib = ClipPngToDib(bytes);
    if (!dib.empty()) h = BlockOf(dib.data(), dib.size(), false);
  } else {
    std::string text =
        OsFromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    h = BlockOf(text.data(), text.size(), true);
  }
  if (h) {
    // Entered in both: the map answers repeated requests from the same block, and the set keeps it
    // from being shared back and has it dropped at close.
    gData[format] = h;
    gFetched.insert(format);
  }
  return h;
}

void ShareWithDesktop() {
  if (WinGetBackend().IsHeadless()) return; // no desktop: nothing to convert the copy for
  std::string utf8;
  // CF_TEXT is preferred; CF_OEMTEXT is used only when the program itself set no CF_TEXT.
  for (uint32_t f : {CF_TEXT, CF_OEMTEXT})
    if (auto it = gData.find(f); it != gData.end() && !gFetched.count(f)) {
      utf8 = OsToUtf8(TextOf(it->second));
      break;
    }
  std::vector<uint8_t> png;
  if (auto it = gData.find(CF_DIB); it != gData.end() && !gFetched.count(CF_DIB)) {
    const uint8_t* p = static_cast<const uint8_t*>(MemLock(it->second));
    std::vector<uint8_t> dib(p, p + MemSize(it->second));
    MemUnlock(it->second);
    png = ClipDibToPng(dib);
  }
  // A drawing goes as it is when it is an EMF (the program's own stored form is not offered).
  std::vector<uint8_t> emf;
  if (auto it = gData.find(CF_ENHMETAFILE); it != gData.end()) {
    const uint8_t* p = static_cast<const uint8_t*>(MemLock(it->second));
    const size_t n = p ? MemSize(it->second) : 0;
    // The signature takes bytes 40 to 43, so a block needs at least 44 bytes before it can be
    // compared.
    if (n >= 44 && p[0] == 1 && p[1] == 0 && p[2] == 0 && p[3] == 0 &&
        std::memcmp(p + 40, " EMF", 4) == 0)
      emf.assign(p, p + n);
    MemUnlock(it->second);
  }
  WinGetBackend().ClipShare(std::move(utf8), std::move(png), std::move(emf));
}

} // namespace

void ClipDesktopTookOver() {
  // Dropping now would free blocks whose handles ClipGetData may already have given out.
  if (gOpen) return; // the program is using it right now; it wins
  DropAll();
}

bool ClipOpenClipboard(WinHandle) {
  if (gOpen) return false;
  gOpen = true;
  gChanged = false;
  return true;
}

bool ClipCloseClipboard() {
  if (!gOpen) return false;
  gOpen = false;
  if (gChanged) ShareWithDesktop();
  // Drop erases from gFetched, so the loop walks a copy to keep its iterator valid.
  std::set<uint32_t> fetched = gFetched;
  for (uint32_t f : fetched)
    Drop(f);
  return true;
}

bool ClipEmptyClipboard() {
  if (!gOpen) return false;
  DropAll();
  gChanged = true;
  return true;
}

bool ClipSetData(uint32_t format, MemHandle data) {
  // On this failure nothing is stored, so the block stays with the caller.
  if (!gOpen || !format || !MemIsValid(data)) return false;
  auto it = gData.find(format);
  MemHandle old = it == gData.end() ? 0 : it->second;
  gData[format] = data;
  // The format now holds the program's own data, so it must outlast the close and may be shared.
  gFetched.erase(format);
  // The new handle is already stored here. If block 5 is under two formats and one is set to 7,
  // block 5 survives until the other lets go too.
  if (old && old != data) FreeUnlessHeld(old);
  gChanged = true;
  return true;
}

MemHandle ClipGetData(uint32_t format) {
  if (!gOpen) return 0;
  if (auto it = gData.find(format); it != gData.end()) return it->second;
  if (format == CF_TEXT || format == CF_OEMTEXT) {
    uint32_t other = format == CF_TEXT ? CF_OEMTEXT : CF_TEXT;
    // The same handle is returned without conversion, and no entry is added for the requested
    // format.
    if (auto it = gData.find(other); it != gData.end()) return it->second;
  }
  if (gData.empty() && (format == CF_TEXT || format == CF_OEMTEXT || format == CF_DIB))
    return FetchFromDesktop(format);
  return 0;
}

bool ClipIsFormatAvailable(uint32_t format) {
  if (gData.count(format)) return true;
  if ((format == CF_TEXT || format == CF_OEMTEXT) &&
      (gData.count(CF_TEXT) || gData.count(CF_OEMTEXT)))
    return true;
  if (gData.empty() && (format == CF_TEXT || format == CF_OEMTEXT || format == CF_DIB)) {
    std::vector<uint8_t> bytes;
    // The answer comes from a real fetch whose bytes are discarded; nothing is stored, so a later
    // ClipGetData fetches again.
    return WinGetBackend().ClipFetch(format == CF_DIB, bytes);
  }
  return false;
}

uint32_t ClipEnumFormats(uint32_t after) {
  // Finds the lowest format strictly above the given one: with 1 and 8 held, 0 gives 1, 1 gives 8
  // and 8 gives 0. It works even if the given format has since been removed.
  auto it = gData.upper_bound(after);
  return it == gData.end() ? 0 : it->first;
}

int32_t ClipCountFormats() {
  return static_cast<int32_t>(gData.size());
}

uint32_t ClipRegisterFormat(const char* name) {
  if (!name || !*name) return 0;
  auto it = gNames.find(name);
  if (it != gNames.end()) return it->second;
  gNames[name] = gNextFormat;
  // The first new name gets 0xC000 and the next 0xC001. Names are kept when the clipboard is
  // emptied, so their numbers stay stable while the process runs.
  return gNextFormat++;
}
