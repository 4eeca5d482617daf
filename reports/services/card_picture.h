// What the printed card sheet asks of the family card: the card drawn as a picture, and its
// child grid switched between the printed form and the card window's own. Defined by
// shell/card_metafile and shell/card_layout.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

GdiMetafile CardMakeMetafile(int32_t familyId); // 0 when it cannot be made
void CardSetChildAreaFixed(const WinRect& rect);
// The card window's own child grid again (the rectangle of its child area).
void CardRestoreChildArea();
