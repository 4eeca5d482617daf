// The program's own Open and Save dialog, in place of a system one: the current folder with
// an Up button, the folders and the files of the folder (filtered by the chosen type), a name
// field, the type list and a box to show hidden files; Enter, double clicks and Backspace
// move through folders, and a Save over an existing file asks first.
//
// Its controls carry the ids the callers' hooks work on (1088 the folder, 1089 the type label,
// 1090 the name label, 1120 the files, 1121 the folders, 1136 the types, 1152 the name, 1038
// Help, 1 and 2), and a caller's template of extra controls is laid out below them. The hook
// hears the box's events and may end it with a code of its own.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int32_t FILEBOX_FOLDER = 1088, FILEBOX_TYPE_LABEL = 1089, FILEBOX_NAME_LABEL = 1090,
                  FILEBOX_FILES = 1120, FILEBOX_FOLDERS = 1121, FILEBOX_TYPES = 1136,
                  FILEBOX_NAME = 1152, FILEBOX_HELP = 1038, FILEBOX_UP = 1201,
                  FILEBOX_HIDDEN = 1202;

enum class FileBoxEvent {
  Init,          // the controls exist, nothing is shown yet
  LaidOut,       // the box has its place and its first folder
  FolderChanged, // a new folder is shown
  FileOk,        // OK was pressed: answer non-zero to keep the box open
  Command,       // a control of the caller's template: id and notification
};
using FileBoxHook = intptr_t (*)(WinHandle box, FileBoxEvent event, int32_t id, int32_t notify,
                                 void* user);

struct FileBoxRequest {
  WinHandle owner = 0;
  bool save = false;
  std::string title;
  std::string defaultExt; // added to a typed name without one; empty: none
  std::vector<std::pair<std::string, std::string>> filters; // description, "*.a;*.b"
  int32_t filterIndex = 0;
  std::string folder;         // where it starts (the system's bytes); empty: the current folder
  std::string name;           // the name box's first text; the answer: the chosen full path
  uint16_t extraTemplate = 0; // a dialog template laid out below the standard controls
  FileBoxHook hook = nullptr;
  void* user = nullptr;
  bool mustExist = true; // Open: the file must exist
};

// Runs the box modally; 1 OK (request.name holds the full path, request.filterIndex the type),
// 2 Cancel, or the code a hook ended it with.
int32_t FileBoxRun(FileBoxRequest& request);

// For hooks: the shown folder (the system's bytes), the name box, and ending the box.
std::string FileBoxGetFolder(WinHandle box);
std::string FileBoxGetName(WinHandle box);
void FileBoxSetName(WinHandle box, const std::string& name);
void FileBoxEnd(WinHandle box, int32_t code);
// Tests: the box now open, 0 when none.
WinHandle FileBoxCurrent();
