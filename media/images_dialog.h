// The Images dialog (template 204, modeless) and its three small dialogs: Image Folders
// (177), Image Description (77) and the missing-file message (226). Their logic functions,
// installed by ImagesInstallDialogs (media/image_items.h).
#pragma once

#include "core/path.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// The Images dialog's command ids.
enum : int16_t {
  IMAGES_ID_COUPLE = 101,
  IMAGES_ID_LIST = 103,
  IMAGES_ID_ADD = 104,
  IMAGES_ID_REMOVE = 105,
  IMAGES_ID_OPEN = 106,
  IMAGES_ID_OPEN_ALL = 107,
  IMAGES_ID_PRINT = 108,
  IMAGES_ID_MEMO = 109,
  IMAGES_ID_SIZE = 110,
  IMAGES_ID_FILE = 112,
  IMAGES_ID_HUSBAND = 113,
  IMAGES_ID_WIFE = 114,
  IMAGES_ID_EDITED = 150, // the list's in-place editor changed
};

int16_t ImagesDlgLogic(WinHandle dialog, int16_t code);
// The open Images dialog (0 when closed), with its family and its list of item rows.
WinHandle ImagesGetDialogState(int32_t* familyId, MemHandle* list);
// After rows were changed from outside the dialog (the card's menu): the count of pictures
// is taken again and the details shown anew.
void ImagesDialogRowsChanged();
// Items the Images dialog would take: at most 300 rows, and "Add Image..." while fewer than
// 200 pictures are there.
int16_t ImagesDialogCountPictures(MemHandle list);

int16_t ImageFoldersDlgLogic(WinHandle dialog, int16_t code);
// fileName: shown; caption: the caller's buffer of IMAGE_CAPTION_EDIT_MAX + 1 bytes or more.
int16_t ImageDescriptionDlgLogic(WinHandle dialog, int16_t code, const char* fileName,
                                 char* caption);
int16_t ImageMissingDlgLogic(WinHandle dialog, int16_t code, PathSpec* spec);
