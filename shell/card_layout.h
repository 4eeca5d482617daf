// The family card's layout: every element's rectangle from the card window's size, and the
// grid of the child buttons. Coordinates are card client pixels; divisions truncate toward
// zero.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t CARD_DESIGN_HEIGHT = 450; // the frame height the card was drawn for

// What one layout derives from the window size. The step count n grows the rows by one step
// for every 24 pixels of frame height over the design height (negative below it).
struct CardLayoutMetrics {
  WinRect client;    // left, top, right W, bottom H
  int32_t lastExtra; // the extra height the step count was last taken from
  int16_t n;         // step count
  int32_t P, Q;      // parent and mother row tops
  int32_t h;         // parent button height
  int32_t Y;         // partner row top
  int32_t hp;        // partner name height
  int32_t F;         // bottom band
  int32_t C;         // caption band
  int32_t R;         // child row height
  int32_t V;         // fitted height of the view boxes
};

// The child area's metrics: centre, button width, per column count 1..4 the column pitch a
// and per-row shift b, the pair for five children, and the row pitch d for 2..5 rows.
struct CardChildGrid {
  int32_t cx, cy, w;
  int32_t a[5], b[5];
  int32_t fiveA, fiveB;
  int32_t d[6];
};

extern CardLayoutMetrics gCardLayout;
extern CardChildGrid gCardChildGrid;

// Lays the card out for the card window's client rectangle; frameHeight is the height of the
// whole frame window, which sets the step count.
void CardLayoutElements(const WinRect& client, int32_t frameHeight);
// One element's rectangle for the current client rectangle: 1 placed, 0 not placed.
int16_t CardPlaceElement(int16_t id, int32_t extraHeight);
// The child grid from a rectangle: with the card's row height, or with the fixed row pitches
// of the printed card and the card metafile.
void CardSetChildArea(const WinRect& rect);
void CardSetChildAreaFixed(const WinRect& rect);
// The rectangle of child index (0-based) among count children in the fixed grid (height 16);
// 0 when the count needs more than five rows.
int16_t CardGetChildRect(int16_t count, int16_t index, WinRect* out);
// The button rectangle of child index in a grid of columns x rows holding count children.
WinRect CardChildButtonRect(int16_t columns, int16_t rows, int16_t count, int16_t index);
