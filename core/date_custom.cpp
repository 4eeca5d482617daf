// The Custom Date dialog's logic. The entry's text goes into marked text, so mark characters
// in it are shown as plain brackets rather than read as marks.
#include "core/date_custom.h"

#include "core/date_format.h"
#include "core/date_parse.h"

#include <cstring>
#include <string>

namespace {

// Runs the dialog from its codes: 5001 puts the typed text into the message and the parsed date
// into the sort field, and Save parses that field back into the same entry. A result of 0 keeps
// the dialog open, so a failed parse lets the user correct the text.
constexpr int16_t CTL_MESSAGE = 101;
constexpr int16_t CTL_SORT_DATE = 102;
constexpr int16_t SORT_DATE_MAX = 200;
constexpr char MARK_OPEN = '\xAB', MARK_CLOSE = '\xBB';

std::string PlainForMarkedText(const char* text) {
  std::string s;
  for (const char* c = text; *c; ++c)
    s += *c == MARK_OPEN ? '<' : (*c == MARK_CLOSE ? '>' : *c);
  return s;
}

void FillMessage(WinHandle dialog, const DateEntry* entry) {
  char format[256];
  CustomDateDlgGetText(dialog, CTL_MESSAGE, format, sizeof format);
  std::string message = format;
  size_t at = message.find("%s");
  std::string typed(entry->text, strnlen(entry->text, DATE_ENTRY_TEXT - 1));
  // Only the first %s is replaced; a message without one stays as it is.
  if (at != std::string::npos) message.replace(at, 2, PlainForMarkedText(typed.c_str()));
  CustomDateDlgSetText(dialog, CTL_MESSAGE, message.c_str());
}

} // namespace

int16_t CustomDateDlgLogic(WinHandle dialog, int16_t code, DateEntry* entry) {
  switch (code) {
  case 5001: {
    FillMessage(dialog, entry);
    char sortDate[DATE_FORMAT_SIZE];
    // Raw is 1 so that a text date shows its parsed value here, not the words the message already
    // quotes.
    DateFormat(sortDate, entry, gDateStyle, 1);
    CustomDateDlgSetText(dialog, CTL_SORT_DATE, sortDate);
    return 0;
  }
  case 1: {
    char text[SORT_DATE_MAX + 1];
    int16_t n = CustomDateDlgGetText(dialog, CTL_SORT_DATE, text, sizeof text);
    if (DateParseText(std::string_view(text, static_cast<size_t>(n)), entry, 0, 2)) return 0;
    return 1;
  }
  case 2: return 2;
  default: return 0;
  }
}
