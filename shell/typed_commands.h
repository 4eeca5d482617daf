// The typed-command line of the family card: characters typed on the card build a short
// command ("gp", a person id, a name) that runs on Enter; and the link file through which the
// charting program hands the user back to a person or family.
#pragma once

#include "core/path.h"

#include <cstdint>

constexpr int CMD_TYPED_LINE_MAX = 51; // characters; the line holds one more for its NUL
extern char gTypedLine[CMD_TYPED_LINE_MAX + 1];

// Feeds one character to the line (nothing while no family file is open); 0 empties it, -1
// answers its length, 16 is ignored. Enter runs the line and answers the command sent, -1
// when nothing matched; other keys answer 0.
int16_t CmdTypeKey(int16_t ch);
// Makes the line's stored keywords and texts readable; once, at start-up.
void CmdRevealStrings();
// A plain message box (OK, no caption) over the active window: text followed by ending.
void CmdShowStoredMessage(const char* text, const char* ending);
// Reads a link file ("GLINK", a family file's path, "P" or "F" and an id), deletes it and goes
// to the person or family it names, opening that family file first when it is not the open
// one. 0 when it went there, 1 otherwise. A file that is not a link file is left alone.
int16_t CmdOpenLinkFile(const PathSpec& path);

// Tests: the stored keywords (0-4) and texts (0-2) as the line reads them.
const char* CmdStoredKeyword(int n);
const char* CmdStoredText(int n);
