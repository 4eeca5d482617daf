// Message strings: header parsing and argument substitution.
#include "ui/msgbox_text.h"

namespace {

// Label and text after the button character: up to the first CR the label (when not
// empty), then the text.
void TakeLabel(std::string_view rest, MsgBoxLayout& out) {
  size_t cr = rest.find('\r', 1);
  if (cr == std::string_view::npos) {
    out.text.assign(rest.substr(rest.empty() ? 0 : 1));
    return;
  }
  if (cr > 1) {
    out.hasLabel = true;
    out.label.assign(rest.substr(1, cr - 1));
  }
  out.text.assign(rest.substr(cr + 1));
}

} // namespace

MsgBoxLayout MsgBoxParseString(std::string_view message, int16_t messageNo) {
  MsgBoxLayout out;
  std::string s(message);
  if (!s.empty() && s[0] == 'q') {
    out.silent = true;
    s.erase(0, 1);
  } else if (!s.empty() && s[0] == 'o') {
    s.erase(0, 1);
  }
  for (char& c : s)
    if (c == '|') c = '\r';
  if (!s.empty()) {
    if (s[0] == 'I' || s[0] == 'Q' || s[0] == 'S') out.icon = s[0];
    s.erase(0, 1);
  }
  std::string_view rest = s;
  if (messageNo == 18) {
    size_t cr = rest.find('\r');
    if (cr != std::string_view::npos) {
      std::string_view piece = rest.substr(cr + 1);
      out.text.assign(piece.substr(0, piece.find('\r')));
    }
    return out;
  }
  char b = rest.empty() ? 0 : rest[0];
  if (b == '2' || b == '^') {
    out.twoButtons = true;
    TakeLabel(rest, out);
  } else if (b == '1' || b == '&' || (rest.size() >= 3 && rest.substr(1, 2) == "OK")) {
    TakeLabel(rest, out);
  } else {
    out.text.assign(rest);
  }
  return out;
}

std::string MsgBoxFormat(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size() && out.size() < MSG_TEXT_MAX; ++i) {
    if (format[i] == '%') {
      std::string_view tail = format.substr(i + 1);
      size_t skip = tail.starts_with("ld")                             ? 2
                    : (tail.starts_with('s') || tail.starts_with('d')) ? 1
                                                                       : 0;
      if (skip) {
        if (next < args.size()) out += args[next];
        ++next;
        i += skip;
        continue;
      }
      if (tail.starts_with('%')) {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  if (out.size() > MSG_TEXT_MAX) out.resize(MSG_TEXT_MAX);
  return out;
}
