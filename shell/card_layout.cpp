// The card's layout from the window size, and the child grid.
#include "shell/card_layout.h"
#include "shell/person_views.h"

#include "core/list.h"
#include "core/store.h"
#include "shell/card_elements.h"

#include <algorithm>
#include <cstdlib>

// Turns the card window's client rectangle and frame height into element rectangles and a grid for
// the child buttons. CardLayoutElements stores the client size, reloads the person view and places
// the elements one at a time; CardPlaceElement then takes row positions from a step count held in
// gCardLayout. The child area's rectangle is read back last to fill gCardChildGrid, from which
// child rectangles are computed on request. Both globals keep their values between calls, so a
// grid must have been set before a child rectangle is asked for.
CardLayoutMetrics gCardLayout{};
CardChildGrid gCardChildGrid{};

namespace {
constexpr int16_t kToolbarHideOrder[] = {78, 75, 80, 81}; // dropped first as the card narrows

// The step count is sticky: it is taken anew only when the extra height has moved more than 24
// pixels since it was last taken. An extra of 100 gives n = 4; a change to 120 keeps 4, although
// 120 / 24 is 5, and 130 then gives 5. With n = 4 the rows become P = 50, Q = 90, h = 24, Y = 162
// and R = 21.
void TakeStepCount(int32_t extra) {
  CardLayoutMetrics& m = gCardLayout;
  if (std::abs(extra - m.lastExtra) > 24) {
    m.n = static_cast<int16_t>(extra / 24);
    m.lastExtra = extra;
  } else if (extra >= 0 && extra < 24) {
    // Near the design height the rows keep their design size; a window below it keeps the
    // negative step count it took, so every element of one layout uses the same rows.
    m.n = 0;
  }
  int32_t n = m.n;
  m.P = 46 + n;
  m.Q = 74 + 4 * n;
  m.h = 16 + 2 * n;
  m.Y = 122 + 10 * n;
  m.hp = 18 + 2 * n;
  m.F = 111 + 8 * n;
  m.C = 60 + 8 * n;
  m.R = 16 + (8 * n) / 6;
}

// The toolbar slot of button id, or -1 when the card is too narrow for it.
int32_t ToolbarSlot(int16_t id, int32_t W) {
  // Ids 70 to 81 take 48 pixels each. At W = 520, 483 / 48 = 10 slots fit, so two buttons, 78 and
  // 75, are dropped; button 79 then moves left by two, to slot 7.
  int32_t hidden = 12 - (W - 37) / 48;
  if (hidden <= 0) return id - 70;
  // Beyond four the whole toolbar goes, which also keeps the loop inside the four entries of
  // kToolbarHideOrder.
  if (hidden > 4) return -1;
  int32_t below = 0;
  for (int32_t i = 0; i < hidden; i++) {
    if (kToolbarHideOrder[i] == id) return -1;
    if (kToolbarHideOrder[i] < id) below++;
  }
  return id - 70 - below;
}

// The column pitches and shifts are fractions of cx, the centre moved 6 pixels left. For the
// rectangle 5, 243, 515, 335 this gives cx = 254, cy = 289, w = 120 and a two-column pitch of 169.
// Entries 0 and 1 of pitch are not used by GridRect.
void SetGrid(const WinRect& r, const int32_t (&pitch)[6]) {
  CardChildGrid& g = gCardChildGrid;
  g = CardChildGrid{};
  g.cx = (r.right - r.left) / 2 + r.left - 6;
  g.cy = (r.bottom - r.top) / 2 + r.top;
  int32_t e = (r.right - r.left) / 4;
  g.w = e - 7;
  g.b[1] = g.cx / 3;
  g.a[2] = g.cx * 2 / 3;
  g.b[2] = g.cx / 6;
  g.a[3] = g.cx * 58 / 100;
  g.b[3] = g.cx / 12;
  g.a[4] = e - 6;
  g.b[4] = 0;
  g.fiveA = g.cx * 2 / 3;
  g.fiveB = g.cx / 3;
  std::copy(std::begin(pitch), std::end(pitch), g.d);
}

// Children fill a column downwards before the next begins, and each row is shifted right by b. The
// block is centred using the length k of the last column. Five children in 3 columns and 2 rows on
// the fixed grid give k = 1 and x0 = 254 - (338 + 120) / 2 = 25; index 3 falls in column 1, row 1,
// at x = 25 + 169 + 84 = 278.
WinRect GridRect(int16_t columns, int16_t rows, int16_t count, int16_t index, int32_t height) {
  const CardChildGrid& g = gCardChildGrid;
  int32_t c = std::clamp<int32_t>(columns, 1, 4), r = std::clamp<int32_t>(rows, 1, 5);
  int32_t a = g.a[c], b = g.b[c];
  if (count == 5) {
    a = g.fiveA;
    b = g.fiveB;
  } else if (count == 12) {
    b /= 2;
  }
  int32_t d = r > 1 ? g.d[r] : 0;
  int32_t n = std::min<int32_t>(count, 20);
  int32_t k = n - r * (c - 1);
  int32_t x0 = g.cx - (b * (k - 1) + a * (c - 1) + g.w) / 2;
  int32_t y0 = g.cy - (d * (r - 1) + height) / 2;
  int32_t j = index / r, q = index % r;
  int32_t x = x0 + j * a + q * b, y = y0 + q * d;
  return WinRect{x, y, x + g.w, y + height};
}
} // namespace

void CardLayoutElements(const WinRect& client, int32_t frameHeight) {
  gCardLayout.client = client;
  // The current view again from the file: fitting trims the copy in memory only.
  if (gCurrentView) MemFree(gCurrentView);
  // A view id that names no stored view falls back to the first view of the list.
  int32_t id = gCurrentViewId;
  if (id <= 1 || ListTextLength(REC_LAYOUT, id) <= 0) id = gFirstViewId;
  gCurrentView = ViewLoad(id);
  // Marks the view height as not yet fitted, so that whichever view box is placed first fits it.
  gCardLayout.V = -1;
  int32_t extra = frameHeight - CARD_DESIGN_HEIGHT;
  // Child buttons are taken off here; the couple's next build places them on the new grid.
  for (int16_t slot = 0; slot < CARD_ELEMENT_MAX; slot++) {
    int16_t id = CardElementIdAt(slot);
    if (id == 0) break;
    CardSetElementPlaced(id, CardPlaceElement(id, extra));
  }
  // Must follow the loop, which sets the element rectangles and the row height R that the grid
  // needs.
  WinRect area{};
  CardGetElementRect(CARD_ID_CHILD_AREA, &area);
  CardSetChildArea(area);
}

// A rectangle is stored only when the answer is 1. Repeating the call with the same extra height
// gives the same step count, so the elements of one layout agree.
int16_t CardPlaceElement(int16_t id, int32_t extraHeight) {
  TakeStepCount(extraHeight);
  const CardLayoutMetrics& m = gCardLayout;
  const int32_t left = m.client.left, W = m.client.right, H = m.client.bottom;
  const int32_t g = W / 2, n = m.n, P = m.P, Q = m.Q, h = m.h, Y = m.Y, hp = m.hp, F = m.F, C = m.C;
  WinRect r{};
  if (id == 11 || (id == 31 && gCardLayout.V < 0)) {
    // The husband's box is fitted; the wife's takes the same height.
    int32_t limit = (H - F - 10) - (Y + hp - 1) - 6;
    gCardLayout.V = ViewFitLines(gCurrentView, g - 8, limit);
  }
  // m refers to gCardLayout and so sees a height fitted just above; a negative one becomes an
  // empty box.
  const int32_t V = std::max<int32_t>(0, m.V);
  switch (id) {
  case 10: r = {3, Y, g - 5, Y + hp}; break;
  case 11: r = {3, Y + hp - 1, g - 5, Y + hp - 1 + V}; break;
  case 12: r = {13, P, g - 15, P + h}; break;
  case 13: r = {23, P + h, g - 25, P + h + 12}; break;
  case 14: r = {13, Q, g - 15, Q + h}; break;
  case 15: r = {13, Q + h, g - 15, Q + h + 12}; break;
  case 16: r = {8, P + h + 1, 20, P + h + 11}; break;
  case 17: r = {41, Y - 12, left + 130, Y}; break;
  case 18:
  case 19: {
    // Two 18-pixel buttons side by side: 18 spans 3 to 21 and 19 spans 23 to 41, where element 17
    // begins. Elements 38 and 39 mirror them from the right edge.
    int32_t k = id - 18;
    r = {20 * k + 3, Y - 17, 20 * k + 21, Y - 1};
    break;
  }
  case 25: r = {left + 130, Y - n - 1 - h, W - 130, Y - n - 1}; break;
  case 26: r = {3, H - F - 14, g - 5, H - F}; break;
  case 27: r = {g + 5, H - F - 14, W - 3, H - F}; break;
  case 30: r = {g + 5, Y, W - 3, Y + hp}; break;
  case 31: r = {g + 5, Y + hp - 1, W - 3, Y + hp - 1 + V}; break;
  case 32: r = {g + 15, P, W - 13, P + h}; break;
  case 33: r = {g + 25, P + h, W - 23, P + h + 12}; break;
  case 34: r = {g + 15, Q, W - 13, Q + h}; break;
  case 35: r = {g + 15, Q + h, W - 13, Q + h + 12}; break;
  case 36: r = {W - 20, P + h + 1, W - 8, P + h + 11}; break;
  case 37: r = {W - 130, Y - 12, W - 41, Y}; break;
  case 38:
  case 39: {
    int32_t k = id - 38;
    r = {W - 21 - 20 * k, Y - 17, W - 3 - 20 * k, Y - 1};
    break;
  }
  case 47: r = {50, H - C - 12, W - 50, H - C}; break;
  case 48: r = {W - 21, H - F + 2, W - 3, H - F + 18}; break;
  case 49: r = {2, H - F, W - 2, H - 27}; break;
  case 82: r = {W - 35, 10, W - 10, 35}; break;
  case 91: r = {g, Y - n - 1, g + 1, H - F}; break;
  case 92: r = {g - 7, P + h / 2, g + 7, Y - h - n - 1}; break;
  case 93: r = {g - 15, P + h / 2, g - 7, Q + h / 2}; break;
  case 94: r = {g + 7, P + h / 2, g + 15, Q + h / 2}; break;
  default: {
    if (id < 70 || id > 81) return 0;
    int32_t k = ToolbarSlot(id, W);
    if (k < 0) return 0;
    r = {48 * k + 5, 4, 48 * k + 50, 41};
    break;
  }
  }
  CardSetElementRect(id, r);
  return 1;
}

// Uses R of the latest layout. With R = 16 the pitches are 32, 24, 20 and 17, equal to the fixed
// ones.
void CardSetChildArea(const WinRect& rect) {
  int32_t R = gCardLayout.R;
  const int32_t pitch[6] = {0, 0, 2 * R, R + R / 2, R + R / 4, R + 1};
  SetGrid(rect, pitch);
}

void CardSetChildAreaFixed(const WinRect& rect) {
  const int32_t pitch[6] = {0, 0, 32, 24, 20, 17};
  SetGrid(rect, pitch);
}

WinRect CardChildButtonRect(int16_t columns, int16_t rows, int16_t count, int16_t index) {
  return GridRect(columns, rows, count, index, gCardLayout.R);
}

// Seven children give 3 columns and 3 rows; 21 would need 6 rows, so the answer is 0 and out stays
// all zero.
int16_t CardGetChildRect(int16_t count, int16_t index, WinRect* out) {
  *out = WinRect{};
  if (count < 1) count = 1;
  int16_t columns = 4;
  if (count == 1 || count == 3)
    columns = 1;
  else if (count == 2 || count == 4 || count == 6)
    columns = 2;
  else if (count <= 12)
    columns = 3;
  int16_t rows = static_cast<int16_t>(count / columns + (count % columns ? 1 : 0));
  if (rows > 5) return 0;
  *out = GridRect(columns, rows, count, index, 16);
  return 1;
}
