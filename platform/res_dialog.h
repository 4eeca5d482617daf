// Dialog templates: the binary DLGTEMPLATE and DLGTEMPLATEEX forms that the resource
// compiler writes, read into plain structures. Damaged templates are refused whole.
#pragma once

#include "platform/res_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Predefined control classes, named by atom in the templates.
enum ResDlgClassAtom : uint16_t {
  RES_CLASS_BUTTON = 0x0080,
  RES_CLASS_EDIT = 0x0081,
  RES_CLASS_STATIC = 0x0082,
  RES_CLASS_LISTBOX = 0x0083,
  RES_CLASS_SCROLLBAR = 0x0084,
  RES_CLASS_COMBOBOX = 0x0085,
};

struct ResDlgItem {
  uint32_t helpId = 0, exStyle = 0, style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  int32_t id = 0;    // 16 bits in the plain form, sign-extended (-1 stays -1)
  std::string klass; // the class name; atoms are given their names ("BUTTON", ...)
  ResNameOrId text;  // a text, or an ordinal (the resource id of an icon or bitmap)
  std::vector<uint8_t> creationData;
};

struct ResDlgTemplate {
  bool extended = false;
  uint32_t helpId = 0, exStyle = 0, style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  ResNameOrId menu, windowClass;
  std::string title;
  bool hasFont = false;
  int16_t pointSize = 0, weight = 0;
  bool italic = false;
  uint8_t charset = 0;
  std::string faceName;
  std::vector<ResDlgItem> items;
};

// The class name of a predefined atom, or "" for an unknown one.
const char* ResDlgAtomClassName(uint16_t atom);
// Parses a template in either form; false for a damaged one (out is then unspecified).
bool ResParseDialog(std::span<const uint8_t> data, ResDlgTemplate& out);
// Finds dialog resource id and parses it.
bool ResLoadDialog(uint16_t id, ResDlgTemplate& out);
