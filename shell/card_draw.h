// Drawing the family card: the toolbar band, the background and each element of the element
// table by its kind, into gDrawDC (ui/ctl_basics.h). The card window paints the whole card
// through an off-screen bitmap; presses redraw one element straight into the window's own
// DC, and a drag draws on the screen DC.
#pragma once

#include "platform/gdi.h"
#include "shell/card_elements.h"

#include <cstdint>

// One element now, only when it is placed. state: 0 normal, 1 pressed; for a view box
// line + 1 pressed and -(line + 1) that line released; -1 a plain redraw of a person button.
// (CardDrawElement (id) of the model only asks for a repaint of the element's rectangle.)
void CardDrawElement(int16_t id, int16_t state);

// One paint of the whole card composed in a memory bitmap and copied to target; the bitmap
// is kept for the next paint until CardFreePaintBitmap (the card window's destruction).
void CardPaintOffscreen(WinHandle card, GdiDC target);
void CardFreePaintBitmap();

void CardDrawPersonButton(const CardElement& e, int16_t state);
void CardDrawBitmapButton(const CardElement& e);
void CardDrawIconButton(const CardElement& e, int16_t pressed);
void CardDrawViewBox(const CardElement& e, int16_t state);
void CardDrawLabel(const CardElement& e, int16_t pressed);
void CardDrawLine(const CardElement& e);

// Frame `frame` (-1: frame 0) of a button bitmap strip into rect; the trash can's strip is
// drawn through its mask onto the menu colour. A bitmap that cannot be loaded draws nothing.
void CardBlitButtonBitmap(int16_t bitmapId, int16_t frame, const WinRect& rect);
void CardFillBackground(int16_t id); // the element's rectangle in the card background

// The Define Views preview draws into its own DC for one paint; a second swap while one is
// active does nothing.
void CardSwapDC(GdiDC dc);
void CardRestoreDC();

// The RGB of a card colour code for the print engine (grey for a code it does not know).
GdiColor CardColorIndexToRgb(int16_t code);
// The colour of a palette colour code, as the card draws it.
GdiColor CardColorOfCode(int16_t code);

// Colour codes of the fixed interface colours the card draws with.
constexpr int16_t CARD_GREY = 100;
constexpr int16_t CARD_LIGHT_GREY = 101;
constexpr int16_t CARD_WHITE = 102;
constexpr int16_t CARD_RED = 105;
constexpr int16_t CARD_DARK_GREY = 109;
constexpr int16_t CARD_DARK_GREEN = 111;
constexpr int16_t CARD_BLACK = 117;
