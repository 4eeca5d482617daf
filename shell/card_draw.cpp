// Card drawing: every element by its kind into gDrawDC. Pens, brushes, fonts and bitmaps are
// made per drawing call and deleted before it returns; nothing here changes the model.
#include "shell/card_draw.h"
#include "shell/person_views.h"

#include "core/field_codes.h"
#include "core/services/field_texts.h"
#include "core/settings_block.h"
#include "platform/win.h"
#include "shell/card_layout.h"
#include "shell/card_window.h"
#include "ui/color_table.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_layout.h"
#include "ui/sys_palette.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Paints the family card and its single elements into gDrawDC. CardPaintOffscreen points gDrawDC
// at a memory DC and calls CardPaint, which lays down the background bands and then sends the
// elements, in slot order, through CardDrawElement to the routine for their kind; the finished
// picture is copied to the window in one step. The drawing helpers share gDrawDC, so it has to be
// set before they run, and CardSwapDC can replace it for a while. Colours travel as codes until
// CardColorOfCode resolves them. The button bitmaps and the paint bitmap outlive a single paint.
constexpr int32_t TOOLBAR_HEIGHT = 44;
constexpr int32_t BOTTOM_BAND = 20;
constexpr int16_t BITMAP_TRASH = 139;
constexpr int16_t BITMAP_HOME = 130;
constexpr int16_t BITMAP_HOME_ZODIAC = 153;
constexpr int32_t ARROW_ROOM = 16;
constexpr int16_t STYLE_PRESS_INVERT = 0;
constexpr int16_t STYLE_PRESS_SUNKEN = 1;

GdiDC gSwappedDC = 0;       // the card's DC while the preview's is in gDrawDC
GdiBitmap gPaintBitmap = 0; // where the card window's paints are composed
// A flag of its own, because the DC put aside may itself be 0.
bool gSwapped = false;

// The kind sits in bits 8 to 11 of the flags and the style in bits 12 to 15: flags of 0x2300 mean
// kind 3, style 2.
int16_t KindOf(const CardElement& e) {
  return static_cast<int16_t>((e.flags >> 8) & 0xF);
}
int16_t StyleOf(const CardElement& e) {
  return static_cast<int16_t>((e.flags >> 12) & 0xF);
}

// A pen or brush selected into gDrawDC for one scope, deleted at its end.
class Selected {
public:
  // A null object is allowed: nothing is selected, and the destructor then does nothing.
  explicit Selected(GdiObject obj) : obj_(obj), old_(obj ? GdiSelectObject(gDrawDC, obj) : 0) {}
  ~Selected() {
    if (!obj_) return;
    // The old object goes back first, since GDI objects must not be deleted while they are
    // selected into a DC.
    GdiSelectObject(gDrawDC, old_);
    GdiDeleteObject(obj_);
  }
  // A copy would restore and delete the same object twice.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

private:
  GdiObject obj_, old_;
};

GdiPen Pen(int16_t code) {
  return GdiCreatePen(PS_SOLID, 1, CardColorOfCode(code));
}

void FillCode(const WinRect& r, int16_t code) {
  GdiBrush b = GdiCreateSolidBrush(CardColorOfCode(code));
  GdiFillRect(gDrawDC, r, b);
  GdiDeleteObject(b);
}

void FillMenuColour(const WinRect& r) {
  // The brush belongs to the system, so it is not deleted here.
  GdiFillRect(gDrawDC, r, GdiGetSysColorBrush(COLOR_MENU));
}

// A line in a colour code from (x0, y0) up to, not including, (x1, y1). Level and upright
// lines are filled as one-pixel rectangles, which the drawing layer does far faster.
void Line(int16_t code, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (x0 == x1 && y0 == y1) return;
  if (y0 == y1) {
    // The start pixel is drawn and the end pixel is not, in either direction, as with GdiLineTo: 5
    // to 10 fills 5 to 9, while 10 to 5 gives l = 6 and r = 11 and fills 6 to 10.
    int32_t l = x0 < x1 ? x0 : x1 + 1, r = x0 < x1 ? x1 : x0 + 1;
    FillCode(WinRect{l, y0, r, y0 + 1}, code);
  } else if (x0 == x1) {
    int32_t t = y0 < y1 ? y0 : y1 + 1, b = y0 < y1 ? y1 : y0 + 1;
    FillCode(WinRect{x0, t, x0 + 1, b}, code);
  } else {
    Selected pen(Pen(code));
    GdiMoveTo(gDrawDC, x0, y0);
    GdiLineTo(gDrawDC, x1, y1);
  }
}

std::string TextOf(const CardElement& e) {
  if (!e.text) return {};
  MemLocked<char> p(e.text);
  // The length is bounded by the memory block, so a text that fills it without a terminating zero
  // ends at the block's end.
  return std::string(p.get(), strnlen(p.get(), MemSize(e.text)));
}

// The person button's outline in the three colours of its sex's shape.
void PersonOutline(const CardElement& e, bool pressed, int32_t p) {
  const WinRect& r = e.rect;
  int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  // The shape packs two values: the top two bits choose the form, the lower 14 are the outline's
  // colour code. 0x4008 gives sex 1 and colour code 8.
  int16_t sex = static_cast<int16_t>(e.shape >> 14);
  int16_t outline = static_cast<int16_t>(e.shape & 0x3FFF);
  int16_t highlight = pressed ? CARD_DARK_GREY : CARD_WHITE;
  int16_t button = SettingsGetShort(FS_OFF_CARD_BUTTON_COLOR);
  if (sex == 0) {
    // Half the height is the slant of both pointed ends. For a button 100 wide and 20 high at the
    // origin l is 10, and the corners are (0,10), (10,0), (88,0), (98,10), (89,19) and (9,19); the
    // first point is repeated to close the shape.
    int32_t l = (B - T) / 2;
    const WinPoint hex[] = {{L, T + l},         {L + l, T},         {R - l - 2, T}, {R - 2, T + l},
                            {R - l - 1, B - 1}, {L + l - 1, B - 1}, {L, T + l}};
    {
      Selected pen(Pen(outline));
      Selected brush(GdiCreateSolidBrush(CardColorOfCode(button)));
      GdiPolygon(gDrawDC, hex);
    }
    // Pressing swaps the light: the upper edges turn dark grey and the lower ones white, so the
    // button looks sunk.
    int16_t lower = pressed ? CARD_WHITE : CARD_DARK_GREY;
    Line(highlight, L + 1, T + l, L + l, T + 1);
    Line(highlight, L + l, T + 1, R - l - 2, T + 1);
    Line(highlight, R - l - 2, T + 1, R - 3, T + l);
    Line(lower, R - 3, T + l, R - l - 1, B - 2);
    Line(lower, R - l - 1, B - 2, L + l - 1, B - 2);
    Line(lower, L + l - 1, B - 2, L + 1, T + l);
    return;
  }
  // Any value other than 0 and 2 takes this branch and returns, so the code after it runs for 2
  // alone.
  if (sex != 2) {
    // A man's corners of 2 pixels come out square: the frames are drawn as plain lines.
    auto frame = [](int16_t code, int32_t l, int32_t t, int32_t r, int32_t b) {
      Line(code, l, t, r - 1, t);
      Line(code, r - 1, t, r - 1, b - 1);
      Line(code, r - 1, b - 1, l, b - 1);
      Line(code, l, b - 1, l, t);
    };
    frame(outline, L, T, R, B);
    frame(highlight, L + 1, T + 1, R - 1, B - 1);
    // This frame shares its right and bottom edges with the highlight and paints over them, which
    // leaves white at the left and top and dark at the right and bottom. Its own left and top
    // edges vanish under the fill below.
    if (!pressed) frame(CARD_DARK_GREY, L + 2, T + 2, R - 1, B - 1);
    // When pressed, p makes the fill one pixel larger at the right and bottom. It then covers the
    // highlight there, and only the dark left and top edges remain.
    FillCode(WinRect{L + 2, T + 2, R + p - 2, B + p - 2}, button);
    return;
  }
  // Corners as high as the button make its ends half circles. The inner outline and the fill use
  // slightly smaller ones: a height of 20 gives 20, 17 and 16.
  int32_t hh = sex == 2 ? B - T : 2;
  int32_t inner = sex == 2 ? hh - 3 : 2, fill = sex == 2 ? hh - 4 : 2;
  // With the hollow brush GdiRoundRect draws outlines only. It is a stock object, so it is put
  // back but not deleted.
  GdiObject hollow = GdiGetStockObject(NULL_BRUSH);
  GdiObject oldBrush = GdiSelectObject(gDrawDC, hollow);
  {
    Selected pen(Pen(outline));
    GdiRoundRect(gDrawDC, L, T, R, B, hh, hh);
  }
  {
    Selected pen(Pen(highlight));
    GdiRoundRect(gDrawDC, L + 1, T + 1, R - 1, B - 1, inner, inner);
  }
  if (!pressed) {
    Selected pen(Pen(CARD_DARK_GREY));
    GdiRoundRect(gDrawDC, L + 2, T + 2, R - 1, B - 1, inner, inner);
  }
  GdiSelectObject(gDrawDC, oldBrush);
  // Outline and inside in one colour: the rounded rectangle's whole area, filled at once.
  GdiRgn area = GdiCreateRoundRectRgn(L + 2, T + 2, R + p - 2, B + p - 2, fill, fill);
  GdiBrush brush = GdiCreateSolidBrush(CardColorOfCode(button));
  GdiFillRgn(gDrawDC, area, brush);
  GdiDeleteObject(brush);
  GdiDeleteObject(area);
}

// The small red triangle of a person with further spouse families; answers the text's right.
int32_t PersonArrow(const WinRect& r, int32_t p) {
  // Row i is 2i + 1 pixels wide and lies i pixels above y0, so the triangle points down. A button
  // 20 high gets five rows, 1 to 9 pixels wide, with the tip 12 below its top; one of 16 or less
  // gets four.
  int32_t n = r.bottom - r.top > 16 ? 5 : 4;
  int32_t x0 = r.right - 12, y0 = r.top + (r.bottom - r.top) / 2 + 1 + (n == 5 ? 1 : 0);
  for (int32_t i = 0; i < n; i++)
    Line(CARD_RED, x0 + p - i, y0 + p - i, x0 + i + p + 1, y0 + p - i);
  return r.right - ARROW_ROOM;
}

// The person's text on one line, cut at a word when it is wider than the button allows.
void PersonText(const CardElement& e, int32_t right, bool arrow, int32_t p) {
  std::string text = TextOf(e);
  if (e.code) {
    char code[8] = "";
    SoundexFormatCode(static_cast<uint32_t>(e.code), code);
    // The code is appended only when it has its full four characters; a shorter result leaves the
    // text unchanged.
    if (std::strlen(code) == 4) text += std::string(" -") + code;
  }
  if (text.empty()) return;
  const WinRect& r = e.rect;
  TextStyle style{};
  CtlGetTextStyle(e.font, style);
  if (e.flags & ELEM_BOLD) style.attributes |= 1;
  style.colour = e.textColor;
  style.citationColour = SettingsGetShort(FS_OFF_CITATION_COLOR);
  // The margin covers both sides of the text. A button 120 wide leaves 98 pixels; with the arrow,
  // right has already moved in by 16 and 76 remain.
  int32_t limit = (right - r.left) - (arrow ? 28 : 22);
  GdiDC oldFtext = FtextSetDC(gDrawDC);
  FtextLine line{};
  line.style = style;
  // The wrapping runs on a copy, and only the count and width are taken over, so the line that is
  // drawn keeps its starting state.
  FtextLine probe = line;
  FtextWrapLine(text.c_str(), static_cast<int32_t>(text.size()), std::max(limit, 1), probe);
  line.count = probe.count;
  line.width = probe.width;
  // With TA_UPDATECP the text starts at the DC's current position, which is why GdiMoveTo sets it;
  // the baseline alignment makes y the baseline.
  uint32_t oldAlign = GdiSetTextAlign(gDrawDC, TA_BASELINE | TA_UPDATECP);
  int oldMode = GdiSetBkMode(gDrawDC, TRANSPARENT);
  FtextSelectStyle(line.style); // fills the ascent
  int32_t x = r.left + (right - r.left) / 2 + p - line.width / 2;
  // Centres the ascent and lifts it by 2 pixels. With top 20, bottom 40 and an ascent of 12 the
  // baseline is at 34. It has to follow FtextSelectStyle, which supplies the ascent.
  int32_t y = r.bottom + p - (r.bottom - r.top - line.style.ascent) / 2 - 2;
  GdiMoveTo(gDrawDC, x, y);
  FtextDrawLine(text.c_str(), line);
  GdiSetBkMode(gDrawDC, oldMode);
  GdiSetTextAlign(gDrawDC, oldAlign);
  FtextSetDC(oldFtext);
}

// The icon frame for a toolbar button's state.
int16_t IconFrame(const CardElement& e) {
  if (!(e.flags & ELEM_ENABLED)) return 1;
  return (e.flags & ELEM_ALT) ? 2 : 0;
}

// Draws text on one line in rect, characters dropped from its end until it fits.
void FittedText(const std::string& text, WinRect rect, uint32_t align, int16_t font) {
  GdiFont f = CtlCreateFont(font);
  GdiObject oldFont = f ? GdiSelectObject(gDrawDC, f) : GdiFont();
  size_t n = text.size();
  int32_t room = rect.right - rect.left;
  // The cut is made without a mark such as dots. A room too small for one character ends at n = 0
  // and draws an empty text.
  while (n > 0 && GdiGetTextExtent(gDrawDC, std::string_view(text.data(), n)).cx > room)
    n--;
  int oldMode = GdiSetBkMode(gDrawDC, TRANSPARENT);
  GdiColor oldColour = GdiSetTextColor(gDrawDC, CardColorOfCode(CARD_BLACK));
  GdiDrawText(gDrawDC, std::string_view(text.data(), n), rect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
  GdiSetTextColor(gDrawDC, oldColour);
  GdiSetBkMode(gDrawDC, oldMode);
  if (f) {
    // The old font is selected again before the made one is deleted, and only if one was made.
    GdiSelectObject(gDrawDC, oldFont);
    GdiDeleteObject(f);
  }
}

// The trash can: its image drawn through the mask in the lower half of the strip.
void BlitMasked(GdiBitmap bmp, int32_t sx, const WinRect& r) {
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  // The strip is filled first because the masked drawing lets this background show around the
  // image.
  FillMenuColour(r);
  GdiDC mem = GdiCreateCompatibleDC(gDrawDC);
  GdiObject old = GdiSelectObject(mem, bmp);
  // The image is black outside the mask, so ORing it on leaves the band showing there.
  GdiBitBlt(gDrawDC, r.left, r.top, w, h, mem, sx, h, SRCAND);
  // The order matters: the AND above blackens the image's area, so that this OR puts the image's
  // own colours there. The other way round the mask would wipe them out.
  GdiBitBlt(gDrawDC, r.left, r.top, w, h, mem, sx, 0, SRCPAINT);
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
}

// The card's button bitmaps, read from the resources once: every paint draws each of them.
GdiBitmap CardBitmap(int16_t id) {
  static std::map<int16_t, GdiBitmap> loaded;
  // A kept handle is used only while it is still a bitmap; otherwise it is loaded again and
  // replaced. A failed load is not stored, so the next paint tries again. Callers must not delete
  // what they get.
  auto it = loaded.find(id);
  if (it != loaded.end() && GdiGetObjectType(it->second) == OBJ_BITMAP) return it->second;
  GdiBitmap bmp = GdiLoadBitmap(static_cast<uint16_t>(id));
  if (bmp) loaded[id] = bmp;
  return bmp;
}

// Icons and labels know only pressed or not, so any state but 1 counts as not pressed. The view
// box gets the state unchanged, because there it also names an entry.
void DrawByKind(const CardElement& e, int16_t state) {
  switch (KindOf(e)) {
  case ELEM_PERSON: CardDrawPersonButton(e, state); break;
  case ELEM_BITMAP: CardDrawBitmapButton(e); break;
  case ELEM_ICON: CardDrawIconButton(e, state == 1 ? 1 : 0); break;
  case ELEM_VIEW: CardDrawViewBox(e, state); break;
  case ELEM_LABEL: CardDrawLabel(e, state == 1 ? 1 : 0); break;
  case ELEM_LINE: CardDrawLine(e); break;
  default: break;
  }
}

} // namespace

// Goes through the colour table, unlike CardColorIndexToRgb with its fixed list.
GdiColor CardColorOfCode(int16_t code) {
  ColorRgb c{};
  ColorPickGetRgb(&c, code);
  return GdiRgb(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                static_cast<uint8_t>(c.blue));
}

void CardPaint(WinHandle card) {
  if (!gDrawDC) return;
  // The palette has to be selected and realized before the first drawing for its colours to take
  // effect.
  if (gPalette) {
    GdiSelectPalette(gDrawDC, gPalette, false);
    GdiRealizePalette(gDrawDC);
  }
  WinCursor oldCursor = WinSetCursor(WinLoadCursor(IDC_WAIT));
  WinRect client{};
  WinGetClientRect(card, &client);
  WinRect band{client.left, client.top, client.right, client.top + TOOLBAR_HEIGHT};
  FillMenuColour(band);
  WinRect edge{band.left, band.top + 1, band.right, band.bottom - 1};
  GdiDrawEdge(gDrawDC, edge, EDGE_RAISED, BF_RECT);
  WinRect back{client.left, band.bottom, client.right, client.bottom - BOTTOM_BAND};
  // In a window 600 high the card's ground runs from 44 to 580 and the bottom band from there to
  // 600. At a height of 50 the ground would end at 30, above its start, so it is left out and the
  // bottom band fills 44 to 50.
  if (back.bottom > back.top) {
    FillCode(back, SettingsGetShort(FS_OFF_CARD_BACK_COLOR));
    GdiFrameRect(gDrawDC, back, GdiGetSysColorBrush(COLOR_MENU));
  }
  // The band under the card belongs to the status bar; it is kept in the menu colour.
  WinRect bottom{client.left, std::max(back.bottom, band.bottom), client.right, client.bottom};
  if (bottom.bottom > bottom.top) FillMenuColour(bottom);
  for (int16_t slot = 0; slot < CARD_ELEMENT_MAX; slot++) {
    // The slots are read up to the first id of 0, so used slots must be contiguous. Later slots
    // are drawn over earlier ones.
    int16_t id = CardElementIdAt(slot);
    if (id == 0) break;
    CardDrawElement(id, 0);
  }
  // The person buttons leave a font with the text drawing; it is released once, after all
  // elements, with gDrawDC set as its DC.
  GdiDC oldFtext = FtextSetDC(gDrawDC);
  FtextReleaseFont();
  FtextSetDC(oldFtext);
  WinSetCursor(oldCursor ? oldCursor : WinLoadCursor(IDC_ARROW));
}

void CardPaintOffscreen(WinHandle card, GdiDC target) {
  WinRect client{};
  WinGetClientRect(card, &client);
  // A size of at least 1 by 1 keeps the bitmap creation valid for a client area without extent.
  int32_t w = std::max(client.right - client.left, 1), h = std::max(client.bottom - client.top, 1);
  // The bitmap is kept from paint to paint (a new one only for a new size): making and
  // dropping one as large as the card at every move costs more than the drawing.
  if (gPaintBitmap &&
      (GdiGetObjectType(gPaintBitmap) != OBJ_BITMAP || GdiGetBitmapSize(gPaintBitmap).cx != w ||
       GdiGetBitmapSize(gPaintBitmap).cy != h))
    CardFreePaintBitmap();
  if (!gPaintBitmap) gPaintBitmap = GdiCreateCompatibleBitmap(target, w, h);
  GdiDC memory = GdiCreateCompatibleDC(target);
  GdiObject previous = GdiSelectObject(memory, gPaintBitmap);
  // The card covers every pixel of its client area, so nothing is copied in first.
  GdiDC old = gDrawDC;
  // Everything below CardPaint draws into gDrawDC, so swapping it here redirects the whole paint;
  // the former DC is put back before the copy.
  gDrawDC = memory;
  CardPaint(card);
  gDrawDC = old;
  GdiBitBlt(target, client.left, client.top, w, h, memory, 0, 0, SRCCOPY);
  // The bitmap is taken out before the DC goes, since it is kept and a bitmap can be selected into
  // only one DC at a time.
  GdiSelectObject(memory, previous);
  GdiDeleteDC(memory);
}

void CardFreePaintBitmap() {
  // The type check keeps a handle that is no longer a bitmap from being deleted; the variable is
  // cleared in either case, so a second call does nothing.
  if (gPaintBitmap && GdiGetObjectType(gPaintBitmap) == OBJ_BITMAP) GdiDeleteObject(gPaintBitmap);
  gPaintBitmap = 0;
}

void CardDrawElement(int16_t id, int16_t state) {
  if (!gDrawDC) return;
  CardElement e = CardGetElement(id);
  // An element without a place on the card has no rectangle to draw in, so it is skipped like an
  // unknown id.
  if (e.id == 0 || !(e.flags & ELEM_PLACED)) return;
  DrawByKind(e, state);
}

void CardDrawPersonButton(const CardElement& e, int16_t state) {
  bool pressed = state == 1;
  // The pressed offset: outline fill, arrow and text all move by this one pixel to the right and
  // down.
  int32_t p = pressed ? 1 : 0;
  PersonOutline(e, pressed, p);
  bool arrow = (e.flags & ELEM_LEFT_POPUP) != 0;
  int32_t right = arrow ? PersonArrow(e.rect, p) : e.rect.right;
  PersonText(e, right, arrow, p);
}

void CardDrawBitmapButton(const CardElement& e) {
  const WinRect& r = e.rect;
  bool enabled = (e.flags & ELEM_ENABLED) != 0;
  int32_t x = r.left + (enabled ? 1 : 2);
  // The image keeps the button's full width although it is shifted, because CardBlitButtonBitmap
  // multiplies that width by the frame number to find the picture.
  WinRect image{x, r.top + 1, x + (r.right - r.left), r.bottom};
  CardBlitButtonBitmap(e.bitmap, enabled ? 0 : 1, image);
  GdiObject oldBrush = GdiSelectObject(gDrawDC, GdiGetStockObject(NULL_BRUSH));
  {
    Selected pen(Pen(CARD_BLACK));
    // The rectangle ends one pixel early at the right and bottom. The two lines below use that
    // room as a shadow, which starts a little in from the corners.
    GdiRectangle(gDrawDC, r.left, r.top, r.right - 1, r.bottom - 1);
  }
  GdiSelectObject(gDrawDC, oldBrush);
  Line(CARD_BLACK, r.left + 2, r.bottom - 1, r.right - 1, r.bottom - 1);
  Line(CARD_BLACK, r.right - 1, r.bottom - 1, r.right - 1, r.top + 1);
}

void CardDrawIconButton(const CardElement& e, int16_t pressed) {
  WinRect r = e.rect;
  int16_t style = StyleOf(e);
  if (!pressed) {
    CardBlitButtonBitmap(e.bitmap, IconFrame(e), r);
    return;
  }
  if (style == STYLE_PRESS_INVERT) {
    // Inverting works on the pixels already there, so the button must have been drawn before, and
    // inverting a second time restores it.
    GdiInvertRect(gDrawDC, r);
  } else if (style == STYLE_PRESS_SUNKEN) {
    GdiFrameRect(gDrawDC, r, GdiGetSysColorBrush(COLOR_MENU));
    // The picture moves one pixel right and down; the strips this uncovers are filled with the
    // menu colour before the sunken edge goes on top. Styles other than these two draw nothing
    // when pressed.
    WinRect shifted{r.left + 1, r.top + 1, r.right, r.bottom};
    CardBlitButtonBitmap(e.bitmap, IconFrame(e), shifted);
    GdiFrameRect(gDrawDC, WinRect{r.left, r.top, r.left + 1, r.bottom},
                 GdiGetSysColorBrush(COLOR_MENU));
    GdiFrameRect(gDrawDC, WinRect{r.left, r.top, r.right, r.top + 1},
                 GdiGetSysColorBrush(COLOR_MENU));
    GdiDrawEdge(gDrawDC, r, EDGE_SUNKEN, BF_RECT);
  }
}

void CardBlitButtonBitmap(int16_t bitmapId, int16_t frame, const WinRect& rect) {
  if (frame < 0) frame = 0;
  if (bitmapId == BITMAP_HOME && gShowZodiac) bitmapId = BITMAP_HOME_ZODIAC;
  GdiBitmap bmp = CardBitmap(bitmapId);
  if (!bmp) return;
  int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The frames lie side by side, each as wide as the target rectangle: frame 2 of a button 32 wide
  // starts at 64.
  int32_t sx = frame * w;
  if (bitmapId == BITMAP_TRASH) {
    BlitMasked(bmp, sx, rect);
  } else {
    GdiDC mem = GdiCreateCompatibleDC(gDrawDC);
    GdiObject old = GdiSelectObject(mem, bmp);
    WinSize size = GdiGetBitmapSize(bmp);
    // The copied size is limited to what the bitmap has right of sx, so a smaller bitmap leaves
    // the rest of the rectangle untouched.
    GdiBitBlt(gDrawDC, rect.left, rect.top, std::min(w, size.cx - sx), std::min(h, size.cy), mem,
              sx, 0, SRCCOPY);
    GdiSelectObject(mem, old);
    GdiDeleteDC(mem);
  }
}

namespace {

// A raised field: white left and top, grey right and bottom, a light grey outer line, filled
// with the button colour.
void RaisedField(const WinRect& r) {
  // The order settles the corners: grey is drawn after white and so wins at the top right and
  // bottom left. The light grey line lies one pixel above the rectangle, outside the field.
  FillCode(r, SettingsGetShort(FS_OFF_CARD_BUTTON_COLOR));
  Line(CARD_LIGHT_GREY, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
  Line(CARD_WHITE, r.left, r.bottom - 1, r.left, r.top);
  Line(CARD_WHITE, r.left, r.top, r.right, r.top);
  Line(CARD_GREY, r.right - 1, r.top, r.right - 1, r.bottom);
  Line(CARD_GREY, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

// Measures with the font selected in gDrawDC at the time, so the caller has to select its font
// first.
std::string Cut(const std::string& text, int32_t room) {
  size_t n = text.size();
  while (n > 0 && GdiGetTextExtent(gDrawDC, std::string_view(text.data(), n)).cx > room)
    n--;
  return text.substr(0, n);
}

// The text's lines split at CR, wrapped at the width when asked.
std::vector<std::string> ViewTextLines(const std::string& text, bool wrap, int32_t width) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The comparison includes the end, so a text that ends in CR yields a last empty line and an
  // empty text yields one empty line.
  while (at <= text.size()) {
    size_t cr = text.find('\r', at);
    std::string line = text.substr(at, cr == std::string::npos ? std::string::npos : cr - at);
    while (wrap && !line.empty() && GdiGetTextExtent(gDrawDC, line).cx > width) {
      size_t fit = Cut(line, width).size();
      // The break falls at the last blank at or before the fitting length. In "Maria Anna" with 7
      // characters fitting, the blank at 5 gives "Maria" and then "Anna". Without a usable blank
      // the word itself is cut, by at least one character so that the loop moves on.
      size_t blank = line.rfind(' ', fit);
      size_t cut = blank != std::string::npos && blank > 0 ? blank : std::max<size_t>(fit, 1);
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut);
      while (!line.empty() && line[0] == ' ')
        line.erase(0, 1);
    }
    lines.push_back(line);
    if (cr == std::string::npos) break;
    at = cr + 1;
  }
  return lines;
}

void CardDrawViewEntry(const CardElement& e, const std::string& text, int16_t entry) {
  WinRect E{};
  WinPoint origin{e.rect.left, e.rect.top};
  // With an origin the rectangle comes back placed on the card; the answer tells whether the entry
  // has a label box.
  bool label = ViewGetEntryRect(E, &origin, entry) != 0;
  int32_t key = ViewGetEntryKey(entry);
  // The key holds the kind in its lower 16 bits and the field in its upper ones: 0x00020005 is
  // kind 5, field 2.
  int16_t kind = static_cast<int16_t>(key & 0xFFFF), field = static_cast<int16_t>(key >> 16);
  // These values hold when there is no active view: no wrapping, no age, one line.
  uint16_t flags = 0;
  int16_t lines = 1;
  if (MemLocked<PersonView> v(ViewActive()); v)
    flags = v->entries[entry].flags, lines = v->entries[entry].lines;
  WinRect area{E.left + 1, E.top, E.right - 1, E.bottom - 1};
  std::string rest = text;
  GdiFont f = CtlCreateFont(e.font);
  GdiObject oldFont = f ? GdiSelectObject(gDrawDC, f) : GdiFont();
  int oldMode = GdiSetBkMode(gDrawDC, TRANSPARENT);
  GdiColor oldColour = GdiSetTextColor(gDrawDC, CardColorOfCode(CARD_BLACK));
  if (label) {
    WinRect box{area.left, area.top, area.left + 45, area.bottom};
    RaisedField(box);
    // The entry's text is used up from the front: the label to the first tab or line end, then the
    // age to the next CR, then the lines. "Born", tab, "34", CR, "1 May 1850" gives label, age and
    // one line.
    size_t end = rest.find_first_of("\t\r\n");
    std::string name = rest.substr(0, end);
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
    WinRect t{box.left + 2, box.top, box.right - 1, box.bottom};
    GdiDrawText(gDrawDC, Cut(name, t.right - t.left), t, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    // The label box is 45 wide, so 3 pixels stay free between it and the field.
    area.left += 48;
  }
  RaisedField(area);
  int32_t right = area.right - 2;
  if (flags & VIEWF_AGE) {
    size_t cr = rest.find('\r');
    std::string age = rest.substr(0, cr);
    // The age's line is removed even when it is empty; only an age that is there takes room from
    // the text's right side.
    rest = cr == std::string::npos ? "" : rest.substr(cr + 1);
    if (!age.empty()) {
      int32_t w = GdiGetTextExtent(gDrawDC, age).cx;
      WinRect a{right - w, area.top, right, area.top + VIEW_LINE_HEIGHT + 1};
      GdiDrawText(gDrawDC, age, a, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
      right -= w + 1;
    }
  }
  bool status =
      kind == VIEW_ID || kind == VIEW_USER_ID || kind == VIEW_CHANGED || kind == VIEW_MARK;
  (void)field;
  std::vector<std::string> shown =
      ViewTextLines(rest, (flags & VIEWF_WRAP) != 0, right - area.left - 2);
  // Lines beyond the entry's own count are dropped, because its rectangle has no room for them.
  for (int16_t i = 0; i < lines && i < static_cast<int16_t>(shown.size()); ++i) {
    std::string line = shown[static_cast<size_t>(i)];
    bool tick =
        kind == VIEW_MARK && !line.empty() && static_cast<unsigned char>(line.back()) == 0xC3;
    // In a mark entry a last byte of 0xC3 is not drawn as a character; it is removed and drawn
    // below as a green tick of lines.
    if (tick) line.pop_back();
    WinRect t{area.left + 1, area.top + VIEW_LINE_HEIGHT * i, right,
              area.top + VIEW_LINE_HEIGHT * (i + 1) + 1};
    std::string fitted = Cut(line, t.right - t.left);
    GdiDrawText(gDrawDC, fitted, t,
                DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | (status ? DT_CENTER : DT_LEFT));
    if (tick) {
      int32_t w = GdiGetTextExtent(gDrawDC, fitted).cx;
      // The tick stands 2 pixels after the text. For centred text between 10 and 110 that is 40
      // wide, the text ends at 80 and the tick starts at 82.
      int32_t x = status ? (t.left + t.right + w) / 2 + 2 : t.left + w + 2, top = t.top;
      Line(CARD_DARK_GREEN, x, top + 4, x, top + 9);
      Line(CARD_DARK_GREEN, x, top + 9, x + 7, top + 2);
      Line(CARD_DARK_GREEN, x + 1, top + 4, x + 1, top + 8);
      Line(CARD_DARK_GREEN, x + 1, top + 8, x + 7, top + 1);
    }
  }
  GdiSetTextColor(gDrawDC, oldColour);
  GdiSetBkMode(gDrawDC, oldMode);
  if (f) {
    GdiSelectObject(gDrawDC, oldFont);
    GdiDeleteObject(f);
  }
}

} // namespace

void CardDrawViewBox(const CardElement& e, int16_t state) {
  if (!e.text) return;
  WinRect r = e.rect;
  // State 0 draws the box and its entries, a positive state n sinks entry n - 1, and a negative
  // one redraws a single entry without the box.
  if (state == 0) {
    FillCode(r, CARD_LIGHT_GREY);
    GdiFrameRect(gDrawDC, r, GdiGetStockObject(BLACK_BRUSH));
    Line(CARD_WHITE, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
    Line(CARD_WHITE, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
    Line(CARD_GREY, r.right - 2, r.top + 2, r.right - 2, r.bottom - 2);
    Line(CARD_GREY, r.left + 2, r.bottom - 2, r.right - 1, r.bottom - 2);
  }
  std::vector<std::string> texts;
  {
    MemLocked<char> p(e.text);
    size_t size = MemSize(e.text), at = 0;
    // The block holds one zero-terminated string after another, and the position is the entry
    // number. An empty string therefore still takes its place; skipping it would shift later texts
    // to the wrong entries.
    while (at < size && texts.size() < static_cast<size_t>(VIEW_MAX_ENTRIES)) {
      size_t n = strnlen(p.get() + at, size - at);
      texts.emplace_back(p.get() + at, n);
      at += n + 1;
    }
  }
  // State -3 gives entry 2; state 0 gives -1, which stands for no restriction.
  int16_t only = state < 0 ? static_cast<int16_t>(-state - 1) : -1;
  for (int16_t i = 0; i < static_cast<int16_t>(texts.size()); ++i) {
    if (ViewGetEntryKey(i) == 0) break;
    WinRect E{};
    ViewGetEntryRect(E, nullptr, i);
    if (E.left == 0 && E.right == 0) break; // not fitted
    // Only the pressed entry's left and top edges are redrawn in grey; its text and the other
    // entries stay as they are on the screen.
    if (state > 0 && i == state - 1) {
      // Pressed: that entry sinks one pixel.
      WinRect sunk{r.left + E.left + 1, r.top + E.top + 1, r.left + E.right, r.top + E.bottom};
      Line(CARD_GREY, sunk.left, sunk.bottom - 1, sunk.left, sunk.top);
      Line(CARD_GREY, sunk.left, sunk.top, sunk.right, sunk.top);
      continue;
    }
    if (only >= 0 && i != only) continue;
    if (state <= 0) CardDrawViewEntry(e, texts[static_cast<size_t>(i)], i);
  }
}

void CardDrawLabel(const CardElement& e, int16_t pressed) {
  WinRect r = e.rect;
  if (pressed) {
    // Inverts the label already drawn, so a second call with pressed set brings it back.
    GdiInvertRect(gDrawDC, r);
    return;
  }
  // Clears the former text first, since the new one is drawn transparently.
  CardFillBackground(e.id);
  std::string text = TextOf(e);
  if (!text.empty()) {
    static constexpr uint32_t kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // For a label the style is the alignment: 0 left, 1 centre, 2 right. Higher values are clamped
    // to 2, which keeps the index inside the table.
    int16_t style = std::clamp<int16_t>(StyleOf(e), 0, 2);
    FittedText(text, WinRect{r.left + 2, r.top, r.right - 2, r.bottom}, kAlign[style], e.font);
  }
  // A label's bitmap number is not drawn; any value but 0 asks for a sunken frame, grey at the
  // left and top, white at the right and bottom.
  if (e.bitmap) {
    Line(CARD_GREY, r.left, r.bottom - 1, r.left, r.top);
    Line(CARD_GREY, r.left, r.top, r.right, r.top);
    Line(CARD_WHITE, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
    Line(CARD_WHITE, r.left + 1, r.bottom - 1, r.right, r.bottom - 1);
  }
}

void CardDrawLine(const CardElement& e) {
  const WinRect& r = e.rect;
  int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  // Dark and light are the grey and white codes; a plain line is the DC's pen, black.
  constexpr int16_t dark = CARD_GREY, light = CARD_WHITE, plain = CARD_BLACK;
  // Style 1 is a sunken box, 2 and 3 are level lines, 4 and 5 upright ones, each pair in grey and
  // black. Styles 6 and 7 draw two parallel black lines, the second at B or R itself, one pixel
  // past the rectangle's last row or column. Other styles draw nothing.
  switch (StyleOf(e)) {
  case 1:
    Line(dark, L, B - 1, L, T);
    Line(dark, L, T, R - 1, T);
    Line(light, R - 1, T, R - 1, B - 1);
    Line(light, R - 1, B - 1, L, B - 1);
    break;
  case 2: Line(dark, L, T, R, T); break;
  case 3: Line(plain, L, T, R, T); break;
  case 4: Line(dark, L, T, L, B); break;
  case 5: Line(plain, L, T, L, B); break;
  case 6:
    Line(plain, L, T, R, T);
    Line(plain, L, B, R, B);
    break;
  case 7:
    Line(plain, L, T, L, B);
    Line(plain, R, T, R, B);
    break;
  default: break;
  }
}

void CardFillBackground(int16_t id) {
  WinRect r{};
  // Without a DC or a rectangle for the id nothing is filled.
  if (!gDrawDC || !CardGetElementRect(id, &r)) return;
  FillCode(r, SettingsGetShort(FS_OFF_CARD_BACK_COLOR));
}

void CardSwapDC(GdiDC dc) {
  // A second swap before the restore is ignored; it would otherwise overwrite the card's own DC
  // with the preview's.
  if (gSwapped) return;
  gSwappedDC = gDrawDC;
  gDrawDC = dc;
  gSwapped = true;
}

void CardRestoreDC() {
  // A restore without a swap must do nothing, or gDrawDC would be set to 0.
  if (!gSwapped) return;
  gDrawDC = gSwappedDC;
  gSwappedDC = 0;
  gSwapped = false;
}

void CardInvalidate() {
  // Only marks the whole window for repainting; the drawing itself follows with the next paint.
  if (gCardWnd) WinInvalidateRect(gCardWnd, nullptr, true);
}

GdiColor CardColorIndexToRgb(int16_t code) {
  struct Entry {
    int16_t code;
    uint8_t r, g, b;
  };
  static constexpr Entry kColours[] = {
      {0, 255, 255, 255}, {1, 127, 127, 127}, {8, 0, 0, 0},    {17, 127, 0, 0},   {20, 255, 0, 0},
      {24, 127, 127, 0},  {35, 255, 255, 0},  {43, 0, 127, 0}, {44, 0, 255, 0},   {51, 0, 127, 127},
      {57, 0, 0, 255},    {61, 0, 255, 255},  {66, 0, 0, 127}, {81, 127, 0, 127}, {84, 255, 0, 255},
  };
  // Codes missing from the list answer light grey: 20 gives pure red, while 5 gives 192, 192, 192.
  for (const Entry& c : kColours)
    if (c.code == code) return GdiRgb(c.r, c.g, c.b);
  return GdiRgb(192, 192, 192);
}
