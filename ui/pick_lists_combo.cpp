// Helpers that fill and read ordinary combo boxes: numbers, string pieces, font styles, the
// selected entry's data or index.
#include "ui/pick_lists.h"

#include "core/res_strings.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/item_list.h"

#include <cstdio>

namespace {

// Fills plain combo boxes and reads their selection through window messages, with no popup
// involved. Numbers and string pieces carry their value as item data, which CtlComboGetData reads
// back; font styles go by index alone, which suits CtlComboGetSel. For pieces and font styles a
// select of -1 means fill, and another value means select in a box already filled, so the filling
// call must come first.
constexpr int16_t STR_COMBO_PIECES = 4400;
constexpr int16_t COMBO_PIECES_MAX = 51;
constexpr uint16_t MENU_FONT_STYLES = 161;

LResult Send(WinHandle combo, uint32_t msg, WParam wp = 0, LParam lp = 0) {
  return WinSendMessage(combo, msg, wp, lp);
}

LResult Add(WinHandle combo, const char* text, int32_t data) {
  LResult at = Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(text));
  // The data goes to the index the box reports, since a sorted box may place the text anywhere; a
  // negative answer means nothing was added.
  if (at >= 0) Send(combo, CB_SETITEMDATA, static_cast<WParam>(at), data);
  return at;
}

} // namespace

int16_t CtlComboFillNumbers(WinHandle hCombo, int16_t current, int16_t lo, int16_t hi) {
  if (!hCombo) return -1;
  char text[12];
  LResult selected = CB_ERR;
  // A box with the right number of entries is taken as filled with this range and only its
  // selection moves. For 1 to 12 that means 12 entries. A current of -1 forces a refill.
  if (Send(hCombo, CB_GETCOUNT) == hi - lo + 1 && current != -1) {
    std::snprintf(text, sizeof text, "%d", current);
    selected =
        Send(hCombo, CB_FINDSTRINGEXACT, static_cast<WParam>(-1), reinterpret_cast<LParam>(text));
    if (selected == CB_ERR) selected = 0;
  } else {
    Send(hCombo, CB_RESETCONTENT);
    // The 32-bit counter lets the loop end even when hi is the largest int16_t.
    for (int32_t n = lo; n <= hi; ++n) {
      std::snprintf(text, sizeof text, "%d", n);
      LResult at = Add(hCombo, text, n);
      if (n == current) selected = at;
    }
  }
  // After a refill without a match selected is still CB_ERR, that is -1, which clears the
  // selection.
  Send(hCombo, CB_SETCURSEL, static_cast<WParam>(selected));
  return static_cast<int16_t>(Send(hCombo, CB_GETCURSEL));
}

int16_t CtlComboFillPieces(WinHandle hDlg, int16_t ctlId, int16_t stringNo, int16_t select) {
  WinHandle combo = DlgGetItem(hDlg, ctlId);
  if (!combo) return 0;
  if (select == -1) {
    Send(combo, CB_RESETCONTENT);
    char piece[STR_FIELD_MAX + 1];
    for (int16_t i = 0; i < COMBO_PIECES_MAX; ++i) {
      if (ResLoadField(piece, STR_COMBO_PIECES, stringNo, i) <= 0) break;
      // The data counts from 1, matching the select values accepted below.
      Add(combo, piece, i + 1);
    }
    Send(combo, CB_SETCURSEL, 0);
    return 1;
  }
  if (select >= 1 && select <= Send(combo, CB_GETCOUNT)) {
    Send(combo, CB_SETCURSEL, static_cast<WParam>(select - 1));
    return select;
  }
  Send(combo, CB_SETCURSEL, 0);
  return 1;
}

int16_t CtlComboFillFontStyles(WinHandle hCombo, int16_t select) {
  if (!hCombo) return 1;
  if (select == -1) {
    ItemList list = ItemListLoadMenu(MENU_FONT_STYLES);
    char text[256];
    for (int16_t i = 1; i <= ItemListGetCount(list); ++i) {
      ItemListGetText(list, i, text, sizeof text);
      Send(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(text));
    }
    ItemListFree(list);
  } else {
    // Here select is the index itself, counted from 0, unlike the pieces above.
    Send(hCombo, CB_SETCURSEL, static_cast<WParam>(select));
  }
  return 1;
}

int32_t CtlComboGetData(WinHandle hCombo, int32_t fallback, int16_t noFallback) {
  LResult sel = hCombo ? Send(hCombo, CB_GETCURSEL) : CB_ERR;
  int32_t data = sel == CB_ERR
                     ? -1
                     : static_cast<int32_t>(Send(hCombo, CB_GETITEMDATA, static_cast<WParam>(sel)));
  // An entry whose data is -1 cannot be told from no selection: both give the fallback, or -1 with
  // noFallback.
  return data == -1 && !noFallback ? fallback : data;
}

int16_t CtlComboGetSel(WinHandle hCombo, int16_t fallback) {
  LResult sel = hCombo ? Send(hCombo, CB_GETCURSEL) : CB_ERR;
  return sel == CB_ERR ? fallback : static_cast<int16_t>(sel);
}
