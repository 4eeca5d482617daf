// Taking a message string apart (flag, icon, buttons, label, text) and putting the message's
// argument into its text. Internal to the message dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MsgBoxLayout {
  bool silent = false; // 'q': no beep
  char icon = 0;       // 'I' warning, 'Q' question, 'S' error, else none
  bool twoButtons = false;
  bool hasLabel = false; // the first button gets label instead of the template's text
  std::string label;
  std::string text; // line breaks are CR
};

constexpr int32_t MSG_TEXT_MAX = 511;

// Message 18 takes its text from the second CR-separated piece and keeps its own buttons.
MsgBoxLayout MsgBoxParseString(std::string_view message, int16_t messageNo);

// Puts the arguments into the "%s", "%ld" and "%d" of format, in order (a missing argument
// leaves its place empty; "%%" is a percent sign, any other '%' stays as it is). The
// arguments are already texts: the format is never handed to printf. The result is cut to
// MSG_TEXT_MAX characters.
std::string MsgBoxFormat(std::string_view format, const std::vector<std::string>& args);
