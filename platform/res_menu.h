// Menu templates: the binary MENU form read into a tree of items.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Item flags as the template stores them.
enum ResMenuFlag : uint16_t {
  RES_MF_GRAYED = 0x0001,
  RES_MF_DISABLED = 0x0002,
  RES_MF_CHECKED = 0x0008,
  RES_MF_POPUP = 0x0010,
  RES_MF_MENUBARBREAK = 0x0020,
  RES_MF_MENUBREAK = 0x0040,
  RES_MF_END = 0x0080,
  RES_MF_HELP = 0x4000,
};

struct ResMenuItem {
  uint16_t flags = 0; // without RES_MF_END
  uint16_t id = 0;    // 0 for a popup
  std::string text;   // Windows-1252; empty with id 0 and no popup: a separator
  std::vector<ResMenuItem> children;
  bool IsSeparator() const { return !(flags & RES_MF_POPUP) && id == 0 && text.empty(); }
};

// Parses a menu template; false for a damaged or unknown form.
bool ResParseMenu(std::span<const uint8_t> data, std::vector<ResMenuItem>& out);
bool ResLoadMenu(uint16_t id, std::vector<ResMenuItem>& out);
