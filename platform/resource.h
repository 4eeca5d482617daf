// The program's resources: the scripts under resources/ are compiled at build time into
// standard binary resource files and embedded; this module finds a resource by type and id.
// Texts come out in Windows-1252, like every text inside the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Numeric resource types of the binary form.
enum ResType : uint16_t {
  RT_CURSOR = 1,
  RT_BITMAP = 2,
  RT_ICON = 3,
  RT_MENU = 4,
  RT_DIALOG = 5,
  RT_STRING = 6,
  RT_ACCELERATOR = 9,
  RT_RCDATA = 10,
  RT_GROUP_CURSOR = 12,
  RT_GROUP_ICON = 14,
};

// The bytes of a resource, valid while the program runs; empty when absent.
std::span<const uint8_t> ResFindRaw(uint16_t type, uint16_t id);
// String id from the string table, converted to Windows-1252; false when absent.
bool ResGetString(uint16_t id, std::string& out);
// How many scripts define string id (a second definition would be shadowed by the first).
int ResStringDefinitions(uint16_t id);
