// The typed-command line: letters typed on the card collect in a one-line buffer shown in the
// status bar, and Enter looks the line up in a table of short keywords and sends the matching
// command to the frame with a name, a number or nothing as its argument.
#include "shell/typed_commands.h"

#include "core/field_codes.h"
#include "core/store.h"
#include "core/str_numbers.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/card_window.h"
#include "shell/dispatch.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"
#include "ui/dialog_shell.h"

#include <array>
#include <cstring>
#include <string>

char gTypedLine[CMD_TYPED_LINE_MAX + 1];

namespace {

constexpr int16_t CHAR_BACKSPACE = 8;
constexpr int16_t CHAR_ENTER = 13;
constexpr int16_t CHAR_IGNORED = 16;
constexpr int16_t CMD_BACK = 308;

// Kind 0: the line is the keyword, argument 0. Kind 1: the line begins with it, argument the
// rest as text (0 when nothing is left). Kind 2: it begins with it, argument the number after
// it. Kind 100 and up: the line is the keyword, argument kind - 100.
struct TypedCommand {
  char keyword[4];
  int16_t command;
  int16_t kind;
};

// Searched in order: the first match wins ("ch" before "c", "c" alone before "c" and a number).
constexpr TypedCommand kTable[] = {
    {"emc", 413, 2}, {"efc", 414, 2}, {"euc", 644, 2}, {"ehf", 415, 2}, {"ehm", 417, 2},
    {"ewf", 416, 2}, {"ewm", 418, 2}, {"nmc", 403, 1}, {"nfc", 404, 1}, {"nuc", 645, 1},
    {"nhf", 405, 1}, {"nhm", 407, 1}, {"nwf", 406, 1}, {"nwm", 408, 1}, {"log", 212, 0},
    {"um", 251, 1},  {"uf", 252, 1},  {"eh", 411, 2},  {"ew", 412, 2},  {"nh", 401, 1},
    {"nw", 402, 1},  {"he", 11, 102}, {"we", 31, 102}, {"hn", 11, 104}, {"wn", 31, 104},
    {"ec", 201, 0},  {"es", 202, 0},  {"ep", 203, 0},  {"hp", 664, 0},  {"wp", 665, 0},
    {"hs", 641, 0},  {"ws", 640, 0},  {"gp", 331, 2},  {"gf", 332, 2},  {"fp", 301, 0},
    {"fa", 302, 0},  {"fs", 303, 0},  {"mg", 315, 0},  {"mh", 319, 0},  {"mw", 320, 0},
    {"cw", 643, 0},  {"ag", 558, 0},  {"im", 381, 0},  {"oi", 171, 0},  {"ir", 553, 0},
    {"re", 553, 0},  {"lr", 663, 0},  {"lp", 555, 0},  {"lc", 552, 0},  {"fg", 342, 0},
    {"ps", 341, 0},  {"fh", 345, 0},  {"dr", 349, 0},  {"rr", 346, 0},  {"ar", 347, 0},
    {"bf", 343, 0},  {"tt", 348, 0},  {"dc", 352, 0},  {"pc", 351, 0},  {"cp", 356, 0},
    {"tc", 354, 0},  {"it", 371, 0},  {"or", 172, 0},  {"os", 175, 0},  {"od", 166, 0},
    {"of", 169, 0},  {"dl", 167, 0},  {"gi", 104, 0},  {"ch", 105, 0},  {"dp", 110, 0},
    {"df", 111, 0},  {"h", 10, 1},    {"w", 30, 1},    {"m", 206, 0},   {"a", 208, 0},
    {"b", 308, 0},   {"c", 392, 0},   {"c", 646, 2},   {"i", 551, 0},   {"o", 306, 0},
    {"p", 395, 0},   {"s", 557, 2},   {"t", 82, 2},    {"f", 301, 0},   {"r", 393, 0},
    {"q", 116, 0},
};
static_assert(std::size(kTable) == 86);

// The stored keywords and texts are kept one up from their letters (a text's blanks as its
// own marker), so they do not read as plain words in the program file; CmdRevealStrings
// turns them back in place.
constexpr size_t kStoredMax = 48;
struct StoredString {
  std::array<char, kStoredMax> bytes{};
  char marker = 0; // the byte that becomes a blank (texts only)
};

constexpr StoredString Scramble(const char* text, char marker) {
  StoredString s{};
  s.marker = marker;
  for (size_t i = 0; text[i] && i + 1 < kStoredMax; ++i)
    s.bytes[i] = marker && text[i] == ' ' ? marker : static_cast<char>(text[i] + 1);
  return s;
}

// Five keywords (the zodiac switch, three greetings, the maker's web page) and three texts.
constexpr int kKeywords = 5, kTexts = 3;
StoredString gStored[kKeywords + kTexts] = {
    Scramble("kwzodiac", 0),
    Scramble("kwwho", 0),
    Scramble("kwthanks", 0),
    Scramble("kinweave", 0),
    Scramble("kwhello", 0),
    Scramble("Kinweave was woven by its makers for every family with a story to keep", '_'),
    Scramble("You are welcome, and may every family you look for be found", '^'),
    Scramble("Hello to you too, and good luck with the family tree", '|'),
};
bool gRevealed = false;

char gTextArgument[CMD_TYPED_LINE_MAX + 3]; // a text argument stays valid while its command runs

bool AsciiUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

char AsciiLower(char c) {
  return AsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

void ShowLine() {
  if (gFrameWnd) FrameSetStatusHint(gTypedLine);
}

void EmptyLine() {
  gTypedLine[0] = 0;
}

// Sends a command to the frame, which acts on its result too; without a frame (no window to
// answer to) straight to the dispatcher.
void SendToFrame(int16_t command, int32_t argument) {
  if (gFrameWnd)
    WinSendMessage(gFrameWnd, WM_COMMAND, static_cast<WParam>(command), argument);
  else
    CmdDispatch(command, argument);
}

bool Matches(const TypedCommand& entry, const char* line, size_t length) {
  size_t n = std::strlen(entry.keyword);
  bool prefix = entry.kind == 1 || entry.kind == 2;
  if (prefix ? length < n : length != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (AsciiLower(line[i]) != entry.keyword[i]) return false;
  return true;
}

int32_t Argument(const TypedCommand& entry, const char* line) {
  const char* rest = line + std::strlen(entry.keyword);
  switch (entry.kind) {
  case 0: return 0;
  case 1:
    while (*rest == ' ' || *rest == '\t')
      ++rest;
    if (!*rest) return 0;
    std::strncpy(gTextArgument, rest, sizeof gTextArgument - 1);
    gTextArgument[sizeof gTextArgument - 1] = 0;
    return CmdArgFromPointer(gTextArgument);
  case 2: return StrToLong(rest);
  default: return entry.kind - 100;
  }
}

// The maker's page, or a page typed on the line ("www." and the rest): a web address only,
// handed to the browser as one argument.
void OpenTypedAddress(const char* line) {
  std::string address = line;
  if (std::strstr(line, CmdStoredKeyword(3))) {
    std::string title;
    ExtProgGetWebSite(title, address);
  }
  if (address.find("://") == std::string::npos) address = "http://" + address;
  if (!ExtProgIsWebAddress(address) || !ExtProgOpenAddress(address.c_str())) WinMessageBeep(0);
}

int16_t RunLine() {
  // A working copy with room for the blank put in after a keyword.
  char line[CMD_TYPED_LINE_MAX + 2];
  std::strcpy(line, gTypedLine);
  EmptyLine();
  // The emptied line is shown before the command runs, so a text the command puts in the
  // status bar stays there.
  ShowLine();
  size_t length = std::strlen(line);
  while (length && std::strchr(" \t\r\n", line[length - 1]))
    line[--length] = 0;
  if (!length) return 0;

  if (std::strstr(line, "www.")) {
    OpenTypedAddress(line);
    return 0;
  }
  if (std::strstr(line, CmdStoredKeyword(0))) {
    gShowZodiac = gShowZodiac ? 0 : 1;
    if (gCardWnd) CardPaint(gCardWnd);
    return 0;
  }
  static constexpr struct {
    int keyword, text;
    const char* ending;
  } kGreetings[] = {{1, 0, "?"}, {2, 1, "!"}, {4, 2, "!"}};
  for (const auto& g : kGreetings)
    if (std::strstr(line, CmdStoredKeyword(g.keyword))) {
      CmdShowStoredMessage(CmdStoredText(g.text), g.ending);
      return 0;
    }

  // "nhJohn" reads as "nh John": a blank after a keyword typed straight before a capital.
  if (length >= 3 && !AsciiUpper(line[1]) && AsciiUpper(line[2])) {
    std::memmove(line + 3, line + 2, length - 1); // the NUL moves too
    line[2] = ' ';
    ++length;
  }
  for (const TypedCommand& entry : kTable) {
    if (!Matches(entry, line, length)) continue;
    SendToFrame(entry.command, Argument(entry, line));
    EmptyLine();
    return entry.command;
  }
  return -1;
}

} // namespace

int16_t CmdTypeKey(int16_t ch) {
  if (ch == 0) {
    EmptyLine();
    ShowLine();
    return 0;
  }
  if (!StoreIsOpen()) return 0;
  size_t length = std::strlen(gTypedLine);
  if (ch == -1) return static_cast<int16_t>(length);
  if (ch == CHAR_IGNORED) return 0;
  if (ch == CHAR_ENTER) return RunLine();
  if (ch == CHAR_BACKSPACE) {
    if (length)
      gTypedLine[length - 1] = 0;
    else
      SendToFrame(CMD_BACK, 0);
  } else if (length < CMD_TYPED_LINE_MAX) {
    char c = static_cast<char>(ch);
    if (AsciiUpper(c) && WinGetKeyState(VK_SHIFT) >= 0) c = AsciiLower(c); // Caps Lock
    gTypedLine[length] = c;
    gTypedLine[length + 1] = 0;
  }
  ShowLine();
  return 0;
}

void CmdRevealStrings() {
  if (gRevealed) return;
  gRevealed = true;
  for (StoredString& s : gStored)
    for (char& b : s.bytes) {
      if (!b) break;
      b = s.marker && b == s.marker ? ' ' : static_cast<char>(b - 1);
    }
}

const char* CmdStoredKeyword(int n) {
  return n >= 0 && n < kKeywords ? gStored[n].bytes.data() : "";
}

const char* CmdStoredText(int n) {
  return n >= 0 && n < kTexts ? gStored[kKeywords + n].bytes.data() : "";
}

void CmdShowStoredMessage(const char* text, const char* ending) {
  std::string message = std::string(text) + ending;
  DlgMessageBox(WinGetActive(), message, "", MB_OK);
}
