// The clipboard: data by format in movable blocks, held in the process (CF_TEXT, CF_OEMTEXT,
// CF_DIB, CF_PALETTE, CF_ENHMETAFILE, CF_DIF and registered formats). Under X11 the text and
// picture put here are offered to other programs through the CLIPBOARD selection (UTF-8 text,
// PNG, EMF), and what another program copied is read back as CF_TEXT / CF_OEMTEXT and CF_DIB.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/win_types.h"

bool ClipOpenClipboard(WinHandle owner); // false while already open
bool ClipCloseClipboard();
bool ClipEmptyClipboard(); // only while open
// Hands the block to the clipboard (only while open); it frees it when emptied or replaced.
bool ClipSetData(uint32_t format, MemHandle data);
// The clipboard's own block (valid until the clipboard is emptied or closed); 0 when absent.
// Text asked as CF_TEXT is answered from CF_OEMTEXT and the other way round.
MemHandle ClipGetData(uint32_t format);
bool ClipIsFormatAvailable(uint32_t format);
uint32_t ClipEnumFormats(uint32_t after); // 0 starts; answers 0 after the last
int32_t ClipCountFormats();
uint32_t ClipRegisterFormat(const char* name); // the same number for the same name
