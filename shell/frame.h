#pragma once
// The frame window (class RFRM), start-up and shut-down: the frame owns every dialog, receives
// every command and hands it to CmdDispatch; while a family file is open the card covers it.
#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>

extern WinHandle gStatusBar; // the frame's status bar, control id 3000

LResult FrameWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
void FrameOnCommand(WinHandle frame, int id, LParam argument); // the command road
// What the frame does with the dispatcher's result for a command: 0 the help commands and
// About, 1 and 2 nothing, 55, 56, 58, 59 and 99 the follow-ups of a finished document, and
// anything else "Invalid Return Code" in the status bar with a beep.
void FrameActOnResult(WinHandle frame, int id, int16_t result);
// The follow-ups of a finished document, for the window that asked: 55 the report in the word
// processor, 56 the web site's first page in the browser, 58 printing and 59 the preview of
// the print file (a failure shown as its error box). False for any other result.
bool FrameFollowUp(WinHandle owner, int16_t result);
void FrameLayoutStatusBar();
void FrameSetStatusHint(const char* text); // part 0: hints, the typed command line, short messages
// The status bar's part 0 as the answer to a command (something refused or not there): the
// next command the frame handles clears it, so it never stands beside a later command's success.
void FrameSetStatusNotice(const char* text);
void FrameSetStatusFamily(int32_t familyId); // part 2: "Family ID: %ld"
void AppShowAbout(int splash);  // 1: the splash screen (dialog 50), 0: About (dialog 5000)
void AppShowErrorBox(int code); // a printing or preview failure code

// ---- The status bar's parts (five; their right edges follow the frame's width)
constexpr uint32_t FRAME_STATUS_ID = 3000;
constexpr int FRAME_STATUS_PARTS = 5;
constexpr int FRAME_HINT_SIZE = 256; // room FrameGetStatusHint fills, with its NUL
// The parts' right edges for a client width: a, a + 30, a + 150, a + 180 and the width, where
// a = width / 2 - 90.
void FrameStatusPartEdges(int32_t clientWidth, int32_t out[FRAME_STATUS_PARTS]);
void FrameGetStatusHint(char* buffer);               // part 0's text, at most FRAME_HINT_SIZE bytes
void FrameGetStatusPartRect(int part, WinRect* out); // in status-bar coordinates
// The frame's smallest tracking size.
constexpr int32_t FRAME_MIN_WIDTH = 450, FRAME_MIN_HEIGHT = 450;

// ---- Start-up and shut-down
constexpr const char* APP_INSTANCE_NAME = "Kinweave7.0";
constexpr const char* FRAME_CLASS = "RFRM";

// The file named on the command line; the start command posted when the frame is made (658
// open that family file, 666 read that link file, 102 the Open dialog) stands for it.
extern PathSpec gStartPath;
extern int32_t gStartCommand;
extern int16_t gScreenDpiX;

// 1 when another copy runs (it has been brought forward), 2 when another copy runs whose
// window could not be brought forward (it is on another display, say), else 0; -1 when no lock
// can be made on this system (the program then runs without the rule). Another copy found is
// reported on the standard error, with its process and display.
// handOver (a full path, may be null or empty) is the file the running copy is asked to open.
int AppCheckSingleInstance(const char* name, const char* handOver = nullptr);
// The running copy takes a file another start handed it (when its frame becomes active, and
// only while no modal dialog is up) and opens it as if named on its own command line. true
// when a request was taken.
bool FrameTakeOpenRequest(WinHandle frame);
int16_t AppInit(); // registers the window classes and builds the program-wide resources
void AppFreeGraphics();
// The start command and the start path of a command line (one path, quotes removed).
int32_t AppParseCommandLine(const char* commandLine, PathSpec& out);
// The three stages of the program: up to the frame shown (-1 when another copy runs and was
// brought forward, -2 when another copy runs out of reach, 1 when
// the frame could not be made, 2 when a request to end came before it was made), the message
// loop (its quit code), and the release after it.
int AppStart(const char* commandLine, int32_t showCommand);
int AppRunMessageLoop();
void AppFinish();
int AppMain(const char* commandLine, int32_t showCommand); // all three
// The frame's close: refused (a beep) while an Image Description dialog is open; else the
// family file is closed, the menus go and the frame is destroyed. Answers whether it went.
bool FrameOnClose(WinHandle frame);
