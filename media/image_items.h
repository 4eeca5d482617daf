// The media files linked to a family: each link is an image item, an item block kept in the
// family record's slots 300 to 599 (gap-free from 300, so at most 300 items), with its file
// path (absolute, or relative to the current folder), a caption, a memo, the two preferred
// flags and the placement of its picture window. Here are the item, its paths, the search for
// files that moved, opening and the lookups that reports, the web export and the family list
// make; the Images dialog and its small dialogs are in media/images_dialog*.
#pragma once

#include "core/path.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// Media kinds: the bitmap that shows each (part 0).
constexpr int16_t IMAGE_KIND_PICTURE = 1238;
constexpr int16_t IMAGE_KIND_SOUND = 1239;
constexpr int16_t IMAGE_KIND_MOVIE = 1240;
constexpr int16_t IMAGE_KIND_MOVIE_2 = 1241; // played as a movie, counted as a kind of its own
constexpr int16_t IMAGE_KIND_OTHER = 404;

// Parts of an image item.
enum ImagePart : int16_t {
  IMAGE_PART_KIND = 0,     // short
  IMAGE_PART_CAPTION = 1,  // text; the full path at creation
  IMAGE_PART_HUSBAND = 2,  // short: non-zero, the husband's preferred picture
  IMAGE_PART_WIFE = 3,     // short: non-zero, the wife's preferred picture
  IMAGE_PART_SPARE = 4,    // kept as stored
  IMAGE_PART_MEMO = 5,     // marked text
  IMAGE_PART_PATH = 6,     // text: absolute or relative (see ImagesMakeRelativePath)
  IMAGE_PART_PLACEMENT = 7 // ImagePlacement
};

constexpr int16_t IMAGE_FIRST_TAG = 300;
constexpr int16_t IMAGE_MAX_ITEMS = 300; // slots 300..599
constexpr int16_t IMAGE_PATH_MAX = 449;  // characters of part 6
constexpr int16_t IMAGE_CAPTION_EDIT_MAX = 44;
constexpr int16_t IMAGE_ADD_LIMIT = 200; // pictures before "Add Image..." is disabled

// Where an item's picture window was last shown; kept in memory in this machine's byte order
// (the family record's swap turns it for the file).
struct ImagePlacement {
  int32_t familyId = 0;
  int32_t windowTag = 0; // tick count of the first open; 0 never opened
  int16_t reserved = 0;
  int16_t x = 100, y = 100;
  int16_t viewWidth = 0, viewHeight = 0; // client area less the scroll-bar strip
  int16_t zoom = 100;                    // below 25: not set
  int16_t scrollX = 0, scrollY = 0;
};
static_assert(sizeof(ImagePlacement) == 24);

// ---- Items
// The default placement of a new file; its kind, 0 when it is a picture that cannot be loaded
// (the kit has shown why).
int16_t ImagesDefaultPlacement(PathSpec& spec, ImagePlacement& placement);
// A new item for the file (kind, caption and absolute path, empty memo, default placement for
// the family); 0 when the kind is 0 or memory runs out. The caller owns it.
MemHandle ImagesNewItem(PathSpec& spec, int32_t familyId);
int16_t ImagesGetKind(MemHandle item);
void ImagesGetPlacement(MemHandle item, ImagePlacement& out); // defaults for a missing part
void ImagesSetPlacement(MemHandle item, const ImagePlacement& placement);
int32_t ImagesGetWindowTag(MemHandle item);
int32_t ImagesNewWindowTag(MemHandle item); // stamps the tick count (never 0) and answers it
// The item's path expanded into a full path (out holds PATH_FULL_MAX + 1).
void ImagesGetFullPath(MemHandle item, char* out);

// Items of a loaded family record: all of them for kind 0. Counted afresh from the slots.
int16_t ImagesCountItems(MemHandle familyRec, int16_t kind);
// Appends the item behind the last one; 1, storing nothing, when the family has 300 items or
// the record cannot take it.
int16_t ImagesAppendItem(MemHandle familyRec, MemHandle item);
// Removes slot index's item and closes the gap; 1 when there was none.
int16_t ImagesRemoveItem(MemHandle familyRec, int16_t index);

// ---- Paths
// Rewrites a full path in place into the relative form: k backslashes (1 to 20) and the rest
// joined by backslashes, meaning the current folder with its last k folder names removed and
// then the rest. A path that shares no folder with the current folder, or that would read as
// a network name ("\\server\x", two backslashes), stays absolute. path holds PATH_FULL_MAX + 1.
void ImagesMakeRelativePath(char* path);
// Expands the relative form in place into a full path. A path without a leading backslash, a
// network name (exactly two backslashes), or one climbing above the root is left unchanged.
void ImagesExpandPath(char* path);
// Looks for the file's name in the image folders; on success rewrites spec and answers 1.
int16_t ImagesSearchFolders(PathSpec& spec);
// Makes sure the item's file exists: 0 found where stored, 102 found elsewhere (part 6
// rewritten), 1 not found, 103 the user chose Remove Link. Only with ask is the user asked.
int16_t ImagesLocateFile(WinHandle owner, MemHandle item, int16_t ask);

// A picture window's placement and caption written back: shown.familyId and shown.windowTag
// name the item (they stay as stored), the rest is copied, with the caption as part 1.
void ImagesWritePlacement(MemHandle item, const ImagePlacement& shown, const char* caption);
// The same into whichever copy is current: the Images dialog's row while the dialog shows the
// family, else the item stored in the family record (which is written). 1 when no item of the
// family carries the tag.
int16_t ImagesStorePlacement(const ImagePlacement& shown, const char* caption);

// ---- Using items
// Opens one item (a picture in its window): 0, 1 (file missing, user cancelled), 103 (Remove
// Link) or 6 (the picture could not be shown; the kit's box said why).
int16_t ImagesOpenItem(MemHandle item);
// A new copy of the person's preferred picture item (the caller frees it), or 0.
MemHandle ImagesFindPersonPicture(int32_t personId);
// Saves the part of the item's picture its window shows as a JPEG file; a picture never shown
// is saved whole. 1 when the picture cannot be loaded, else 0.
int16_t ImagesSaveWebImage(MemHandle item, PathSpec& target);
// The family card's image button: its pop-up of the family's items. 1 when the family has no
// items left after it, else 0.
int16_t ImagesCardMenu(int32_t familyId);

// ---- What the pictures need of the shell above, installed at start-up.
struct ImagesShellServices {
  int32_t (*cardFamily)() = nullptr;               // the family the card shows, 0 none
  void (*goFamily)(int32_t familyId) = nullptr;    // rebuilds the card on that family
  bool (*imageButtonRect)(WinRect* out) = nullptr; // the card's image element, screen
  void (*cardCommand)(int16_t command, int32_t argument) = nullptr; // sent to the card
  // The item's information sheet (reports/image_sheet: ImagesPrintInfo): a follow-up code.
  int16_t (*printInfo)(MemHandle item) = nullptr;
  // Other programs (shell/ext_prog): the full path of an installed program by its name (1, out
  // PATH_FULL_MAX + 1 filled, else 0), and starting one without an argument (true: started).
  int16_t (*findProgram)(const char* name, char* out) = nullptr;
  bool (*startProgram)(const char* program) = nullptr;
};
void ImagesInstallShellServices(const ImagesShellServices& services);
const ImagesShellServices& ImagesGetShellServices();
// Installs the logic of the Images dialog and its three small dialogs.
void ImagesInstallDialogs();

// ---- Tests
// The folder paths are relative to (empty: the process's current folder).
void ImagesTestSetCurrentFolder(const char* folder);
// Tests: opens every kind of file in place of the picture window and the desktop's player
// (null: the real ones). Answers true when the file was opened.
using ImagesViewerFn = bool (*)(const char* fullPath);
void ImagesTestSetViewer(ImagesViewerFn viewer);
