// The family card as a picture of fixed size (520 x 348): the partners and their parents in
// boxes shaped by sex, their view lines, the marriage, the end of the marriage and the family
// id, and the children in a grid. Edit > Copy Family Card puts it on the clipboard; the card
// sheet prints it.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <string_view>

// 1 always; nothing goes on the clipboard when the picture cannot be made.
int16_t CardCopyToClipboard();
// The family's card as a picture (the caller deletes it), 0 when it cannot be made.
GdiMetafile CardMakeMetafile(int32_t familyId);

// Drawing helpers of the picture.
void MetaFrameRect(GdiDC dc, const WinRect& rc, int32_t cornerWidth, int32_t cornerHeight);
// One line cut from its end until it is narrower than rc; align 0 left, 1 right, 2 centred;
// the width drawn.
int32_t MetaDrawText(GdiDC dc, int16_t align, int16_t fontId, const WinRect& rc,
                     std::string_view text);
