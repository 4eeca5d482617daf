// Item parts to and from the text of a dialog's control.
#include "ui/item_block_dlg.h"
#include "platform/dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

// Carries text between an item part and a dialog control through a local buffer. Storing counts
// the NUL in the part's length, while showing passes on only the bytes before the first NUL.
int16_t ItemSetPartFromDlg(MemHandle item, int16_t n, WinHandle dialog, int32_t control) {
  std::string text(static_cast<size_t>(ITEM_DLG_TEXT_MAX) + 1, '\0');
  int32_t length = DlgGetItemText(dialog, control, text.data(), ITEM_DLG_TEXT_MAX + 1);
  // Bounds the answer before it serves as an index.
  length = std::clamp<int32_t>(length, 0, ITEM_DLG_TEXT_MAX);
  text[static_cast<size_t>(length)] = '\0';
  ItemSetPart(item, n, static_cast<int16_t>(length + 1), text.c_str());
  return static_cast<int16_t>(length);
}

int16_t ItemPartToDlg(MemHandle item, int16_t n, WinHandle dialog, int32_t control) {
  std::string text(static_cast<size_t>(ITEM_DLG_TEXT_MAX), '\0');
  int16_t got = ItemGetPart(item, n, ITEM_DLG_TEXT_MAX, text.data());
  text.resize(static_cast<size_t>(got));
  // c_str() is ended even when the part holds no NUL.
  DlgSetItemText(dialog, control, std::string_view(text.c_str()));
  return got;
}
