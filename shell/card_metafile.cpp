// The family card drawn as a picture of fixed coordinates, independent of the card window's
// size: for the clipboard (Edit > Copy Family Card) and for the printed card sheet.
#include "shell/card_metafile.h"
#include "reports/services/card_picture.h"

#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/field_texts.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "platform/clipboard.h"
#include "platform/win.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/card_texts.h"
#include "shell/dispatch_internal.h"
#include "shell/person_views.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws one family as an enhanced metafile at fixed coordinates and puts it on the clipboard.
// CardMakeMetafile opens the recording, creates the fonts and calls CardDraw, which draws the
// frame, both partners, the couple's events and up to twenty children. The drawing reads records
// through the shared buffers gPersonRec2 and gFamilyRec, so the order of the reads matters. The
// child boxes come from the same global grid as the window's card: the fixed grid must be set
// before drawing and the window's grid restored afterwards.
constexpr int16_t kNameFont = 10, kPeopleFont = 11, kSmallFont = 12, kMarriageFont = 2;
// Serves both as the frame drawn round the children and as the rectangle their grid is computed
// from; the two must agree for the boxes to lie inside the frame.
constexpr WinRect kFixedChildArea{5, 243, 515, 335};
// The length is given because the text contains NULs. It counts 24 written characters plus the
// literal's own terminator, which supplies the double NUL that ends a metafile description.
constexpr std::string_view kDescription("Kinweave 6\0Test Picture\0", 25);

// Selects the corner size to suit the height of the box.
enum class Box { Name, Parent, Child };

// GDI leaves out the end point of a line, so the pixel at x2, y2 is not drawn.
void Line(GdiDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  GdiMoveTo(dc, x1, y1);
  GdiLineTo(dc, x2, y2);
}

// The outline of a person's box: square for a man, rounded for a woman, six-sided otherwise.
void PersonBox(GdiDC dc, const WinRect& r, int16_t sex, Box kind) {
  if (sex == 1) {
    MetaFrameRect(dc, r, 0, 0);
    return;
  }
  if (sex == 2) {
    int32_t round = kind == Box::Name ? 18 : kind == Box::Parent ? 15 : 16;
    MetaFrameRect(dc, r, round, round);
    return;
  }
  const int32_t k = kind == Box::Name ? 9 : 8;
  const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  // The first point is repeated because a polyline does not close itself. A child box of 100, 265,
  // 220, 281 has k = 8 and runs from (108, 265) to (211, 265), (218, 272), (210, 280), (107, 280),
  // (100, 273) and back.
  const WinPoint pts[7] = {{L + k, T},         {R - k - 1, T},     {R - 2, T + k - 1},
                           {R - k - 2, B - 1}, {L + k - 1, B - 1}, {L, T + k},
                           {L + k, T}};
  GdiPolyline(dc, pts);
}

// Owns the fonts of one picture, indexed by font id. Only four of the 13 places are filled; the
// others stay 0 and are skipped on release.
struct Fonts {
  GdiFont font[13] = {};
  Fonts() {
    for (int16_t id : {kMarriageFont, kNameFont, kPeopleFont, kSmallFont})
      font[id] = static_cast<GdiFont>(CtlCreateFont(id));
  }
  ~Fonts() {
    for (GdiFont f : font)
      if (f) GdiDeleteObject(f);
  }
  // A copy would delete the same font handles a second time.
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
};
Fonts* gFonts = nullptr; // while a picture is drawn

int32_t GetLong(MemHandle rec, int16_t tag) {
  int32_t v = 0;
  RecGetLong(rec, tag, &v);
  return v;
}

// On failure the buffer is cleared, so later reads from it cannot pick up the person or family
// read before.
bool ReadRecord(int16_t type, MemHandle rec, int32_t id) {
  if (id < 1 || ListRecordExists(type, id) == 0 || ListReadRecord(type, rec, id) != 0) {
    RecClear(rec);
    return false;
  }
  return true;
}

std::string DateText(const DateEntry& date) {
  char text[DATE_FORMAT_SIZE] = "";
  DateFormat(text, &date, gDateStyle, 0);
  return text;
}

// One view entry from its top y; answers the next entry's top.
int32_t ViewEntryDraw(GdiDC dc, const WinRect& box, std::string text, const ViewEntry& e,
                      int32_t y) {
  const int32_t lines = std::clamp<int32_t>(e.lines, 1, 40);
  // A line takes 10 pixels, with 4 more for the entry. Three lines from y = 89 end at 123, and the
  // first baseline is at 100; text is placed by its baseline.
  const int32_t y2 = y + 10 * lines + 4, y3 = y + 11;
  GdiSelectObject(dc, gFonts->font[kSmallFont]);
  int32_t left = box.left;
  size_t at = 0;
  // The text up to the first CR or tab is the label, cut to a column 40 pixels wide; the remainder
  // starts to the right of the dividing line.
  if (e.flags & VIEWF_LABEL) {
    Line(dc, box.left + 40, y2, box.left + 40, y);
    size_t end = text.find_first_of("\r\t");
    std::string label = text.substr(0, end);
    int32_t fit = GdiGetTextFit(dc, label, 40, nullptr);
    GdiTextOut(dc, box.left + 3, y3,
               std::string_view(label).substr(0, static_cast<size_t>(std::max(0, fit))));
    at = end == std::string::npos ? text.size() : end + 1;
    left = box.left + 40;
  }
  int32_t ageWidth = 0;
  // The next part, up to a CR, is set against the right edge. Its width is taken off the first
  // line only, since later lines pass below it.
  if ((e.flags & VIEWF_AGE) && at < text.size()) {
    size_t end = text.find('\r', at);
    std::string age = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    int32_t w = GdiGetTextExtent(dc, age).cx;
    GdiTextOut(dc, box.right - 1 - w, y3, age);
    ageWidth = w + 1;
  }
  std::string rest = text.substr(std::min(at, text.size()));
  // The marks are stripped in place and the string is cut to the length returned; a negative
  // length counts as empty.
  if (!rest.empty())
    rest.resize(static_cast<size_t>(
        std::max<int32_t>(0, MarkStrip(rest.data(), static_cast<int32_t>(rest.size())))));
  const int32_t x = left + 3;
  if (e.flags & VIEWF_WRAP) {
    std::string_view r(rest);
    if (r.size() > 500) r = r.substr(0, 500);
    for (int32_t k = 0; k < lines && !r.empty(); ++k) {
      const int32_t width = box.right - x - (k == 0 ? ageWidth : 0) - 2;
      // At least one character is taken even when none fits, so that the loop moves on through the
      // text.
      int32_t fit = std::max(1, GdiGetTextFit(dc, r, std::max(1, width), nullptr));
      size_t n = static_cast<size_t>(fit);
      if (n < r.size()) {
        // Looks one character past the fit, so a word that ends exactly at the edge stays on the
        // line. In "born in Paris" with a fit of 7, the blank at index 7 is found and n becomes 8,
        // leaving "Paris" for the next line.
        size_t blank = r.substr(0, n + 1).rfind(' ');
        if (blank != std::string_view::npos && blank > 0) n = blank + 1;
      }
      GdiTextOut(dc, x, y3 + 10 * k, r.substr(0, n));
      r.remove_prefix(std::min(n, r.size()));
    }
  } else if (e.kind != VIEW_MARK) {
    std::string_view r(rest);
    for (int32_t k = 0; k < lines; ++k) {
      size_t end = r.find('\r');
      std::string_view line = r.substr(0, end);
      const int32_t width = box.right - x - (k == 0 ? ageWidth : 0) - 1;
      // Characters are dropped from the end until the line is narrower than the room left.
      while (!line.empty() && GdiGetTextExtent(dc, line).cx >= width)
        line.remove_suffix(1);
      if (e.kind == VIEW_CHANGED)
        GdiTextOut(dc, (box.left + box.right - GdiGetTextExtent(dc, line).cx) / 2, y3 + 10 * k,
                   line);
      else
        GdiTextOut(dc, x, y3 + 10 * k, line);
      if (end == std::string_view::npos) break;
      r.remove_prefix(end + 1);
      // A line may end in CR alone or in CR and LF.
      if (!r.empty() && r.front() == '\n') r.remove_prefix(1);
    }
  }
  // Tests the original text, not the stripped copy. The cast is needed because a signed char would
  // hold this byte as a negative number and never match.
  if (e.kind == VIEW_MARK && !text.empty() && static_cast<uint8_t>(text.back()) == 0xC3)
    GdiTextOut(dc, box.right - 10, y + 10, "\xA4");
  // The status row's entries share one line; the mark that ends it moves the next top down.
  if (e.kind == VIEW_ID || e.kind == VIEW_USER_ID || e.kind == VIEW_CHANGED) return y;
  return y2;
}

// The view's entries with their texts (NUL-separated in the block), separated by lines.
void ViewDraw(GdiDC dc, MemHandle lines, const WinRect& box) {
  // The view stays locked while its entries are drawn; without a current view neither entries nor
  // frame appear.
  MemLocked<PersonView> view(gCurrentView);
  if (!view) return;
  std::vector<std::string> texts;
  if (lines) {
    MemLocked<char> block(lines);
    const uint32_t size = MemSize(lines);
    for (uint32_t at = 0; block && at < size;) {
      const char* p = block.get() + at;
      // The search stops at the end of the block, so a last text without a NUL is still read
      // safely within it. Empty texts are kept: "A", "", "B" remain three entries, so the index
      // still matches the view's entry.
      size_t n = strnlen(p, size - at);
      texts.emplace_back(p, n);
      at += static_cast<uint32_t>(n) + 1;
    }
  }
  int32_t y = box.top;
  const int32_t first = box.top;
  // A kind of 0 ends the view early. Entries beyond the supplied texts are drawn with an empty
  // text.
  for (int i = 0; i < VIEW_MAX_ENTRIES && view->entries[i].kind != 0; ++i) {
    if (i > 0) Line(dc, box.left + 1, y, box.right - 1, y);
    std::string text = static_cast<size_t>(i) < texts.size() ? texts[static_cast<size_t>(i)] : "";
    y = ViewEntryDraw(dc, box, text, view->entries[i], y);
  }
  // Drawn last because the bottom is known only once the entries have been placed; box.bottom
  // plays no part.
  MetaFrameRect(dc, WinRect{box.left, first, box.right, y}, 0, 0);
}

// One partner: the name box, the parents with their life dates, the relationship and the view.
void PartnerDraw(GdiDC dc, int32_t person, int16_t side) {
  // Side 0 is the left half and side 1 the right. The parent boxes are 240 wide and the name and
  // view boxes 250, which leaves room for the bracket lines near the middle.
  const int32_t x0 = side == 0 ? 5 : 275, bx = side == 0 ? 5 : 265;
  char name[NAME_TEXT_SIZE] = "";
  // An absent partner still gets an empty box, with the shape that belongs to the side; a person's
  // own sex replaces it.
  int16_t sex = side == 0 ? 1 : 2;
  if (person) sex = PersonGetFullName(person, name, 0, 1);
  const WinRect nameBox{bx, 72, bx + 250, 90};
  PersonBox(dc, nameBox, sex, Box::Name);
  MetaDrawText(dc, 2, kNameFont, nameBox, name);

  MemHandle rec = gPersonRec2;
  const bool present = ReadRecord(REC_PERSON, rec, person);
  const int32_t parents = present ? GetLong(rec, TAG_PARENTS) : 0;
  const int32_t relationship = present ? GetLong(rec, TAG_RELATIONSHIP) : 0;
  int32_t father = 0, mother = 0;
  if (parents && ListRecordExists(REC_FAMILY, parents))
    FamilyGetPartners(parents, &father, &mother);
  // Reading the parents used the person buffer: the person is read again for the view.
  ReadRecord(REC_PERSON, rec, person);
  // The handle returned here is released at the end, after the view has been drawn.
  MemHandle viewLines = ViewFormatPerson(present ? person : 0, rec);
  // Draws one parent, or an empty box in the shape given by absent. The dates go in the middle 80
  // pixels under the box: for the father at top 5 they occupy 20 to 32, ending where the mother's
  // box begins.
  auto parent = [&](int32_t id, int16_t absent, int32_t top) {
    char text[NAME_TEXT_SIZE] = "";
    char dates[LIFE_DATES_SIZE] = "";
    int16_t shape = absent;
    if (id) {
      shape = PersonGetFullName(id, text, 0, 1);
      PersonLifeDatesText(id, dates, 0, 0, 1);
    }
    const WinRect box{x0, top, x0 + 240, top + 16};
    PersonBox(dc, box, shape, Box::Parent);
    MetaDrawText(dc, 2, kPeopleFont, box, text);
    MetaDrawText(dc, 2, kSmallFont, WinRect{x0 + 80, top + 15, x0 + 160, top + 27}, dates);
  };
  parent(father, 1, 5);
  parent(mother, 2, 32);
  if (relationship) {
    char words[CARD_TEXT_SIZE] = "";
    RelFormatCode(relationship, side == 0 ? 1 : 2, words);
    if (side == 0)
      MetaDrawText(dc, 0, kSmallFont, WinRect{5, 60, 115, 76}, words);
    else
      MetaDrawText(dc, 1, kSmallFont, WinRect{415, 60, 514, 76}, words);
  }
  // The top of 89 makes the view's upper edge fall on row 90, the same row as the lower edge of a
  // rectangular name box from 72 to 90, because MetaFrameRect shifts frames down by one.
  ViewDraw(dc, viewLines, WinRect{bx, 89, bx + 250, 246});
  if (viewLines) MemFree(viewLines);
}

void CardDraw(GdiDC dc, int32_t familyId) {
  GdiSetBkMode(dc, TRANSPARENT);
  // With baseline alignment the y of a text is where its letters stand, and the offsets in the
  // helpers count on this.
  GdiSetTextAlign(dc, TA_BASELINE | TA_LEFT);
  GdiSelectObject(dc, GdiGetStockObject(NULL_BRUSH));
  GdiSelectObject(dc, GdiGetStockObject(BLACK_PEN));
  MetaFrameRect(dc, WinRect{0, 0, 520, 348}, 0, 0);
  Line(dc, 260, 243, 260, 70);
  // The short lines at 13 and 40 meet the parent boxes at half their height; the verticals at 255
  // and 265 join them and lead down towards the partners.
  Line(dc, 245, 40, 255, 40);
  Line(dc, 245, 13, 255, 13);
  Line(dc, 255, 13, 255, 57);
  Line(dc, 275, 40, 265, 40);
  Line(dc, 275, 13, 265, 13);
  Line(dc, 265, 13, 265, 57);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  PartnerDraw(dc, husband, 0);
  PartnerDraw(dc, wife, 1);

  // The bottom line: how the marriage ended, and the family's id.
  ReadRecord(REC_FAMILY, gFamilyRec, familyId);
  const WinRect bottom{5, 336, 513, 346};
  DateEntry date{};
  char place[512] = "";
  int16_t status = FamilyRecGetCoupleEvent(gFamilyRec, 1, &date, place, nullptr, nullptr);
  if (status > 1) {
    char name[512] = "";
    FieldGetKindAndName(status, name);
    std::string text = name;
    std::string when = DateText(date);
    // The parts are joined only where present: a date and a place give ": date, place", a place
    // alone gives ": place".
    if (!when.empty() || *place) {
      text += ": " + when;
      if (!when.empty() && *place) text += ", ";
      text += place;
    }
    MetaDrawText(dc, 0, kSmallFont, bottom, text);
  }
  MetaDrawText(dc, 1, kSmallFont, bottom, std::to_string(familyId));

  // The marriage, in a box at least 80 wide.
  date = DateEntry{};
  // Date and place are emptied so that nothing from the previous event remains if this one leaves
  // them unset.
  place[0] = 0;
  FamilyRecGetCoupleEvent(gFamilyRec, 0, &date, place, nullptr, nullptr);
  std::string married = DateText(date);
  if (!married.empty() && *place) married += ", ";
  married += place;
  // The width actually drawn sizes the box around x = 260. A text 100 wide gives 206 to 314, four
  // pixels to spare on either side, and a short or empty one gives 216 to 304.
  int32_t e = std::max(80, MetaDrawText(dc, 2, kMarriageFont, WinRect{115, 56, 405, 71}, married));
  MetaFrameRect(dc, WinRect{256 - e / 2, 57, 264 + e / 2, 71}, 0, 0);

  // The children, the first twenty in the fixed grid.
  MetaFrameRect(dc, kFixedChildArea, 0, 0);
  CardCouple couple{};
  FamilyRecLoadChildren(gFamilyRec, &couple);
  // Twenty is what the grid's 4 columns of 5 rows can hold.
  const int16_t count = std::min<int16_t>(couple.childCount, 20);
  for (int16_t i = 0; i < count; ++i) {
    ChildLink link = couple.children[i];
    LinkSplitChild(&link, nullptr, nullptr);
    WinRect r{};
    // Relies on the grid already set by the caller.
    CardGetChildRect(count, i, &r);
    char first[NAME_PART_MAX + 1] = "";
    // Sex stays 0 for a child that cannot be read, which gives the six-sided box with the unnamed
    // text.
    int16_t sex = 0;
    if (ReadRecord(REC_PERSON, gPersonRec2, static_cast<int32_t>(link))) {
      RecGetString(gPersonRec2, TAG_FIRST_NAME, first, NAME_PART_MAX);
      RecGetShort(gPersonRec2, TAG_SEX, &sex);
    }
    if (!*first) ResLoadString(first, STR_UNNAMED, 0);
    PersonBox(dc, r, sex, Box::Child);
    MetaDrawText(dc, 2, kPeopleFont, r, first);
  }
}

} // namespace

// The hollow brush keeps what lies inside the frame. Both vertical edges move down by one pixel,
// so the height is unchanged.
void MetaFrameRect(GdiDC dc, const WinRect& rc, int32_t cornerWidth, int32_t cornerHeight) {
  GdiSelection<GdiBrush> hollow(dc, GdiGetStockObject(NULL_BRUSH));
  if (cornerWidth || cornerHeight)
    GdiRoundRect(dc, rc.left, rc.top + 1, rc.right, rc.bottom + 1, cornerWidth, cornerHeight);
  else
    GdiRectangle(dc, rc.left, rc.top + 1, rc.right, rc.bottom + 1);
}

// Align 0 is left, 1 right and 2 centred. The text is shortened from the end until it is narrower
// than rc, and the width drawn is returned, or 0 if nothing remains. The baseline lies 5 below the
// middle: 86 for a box from 72 to 90.
int32_t MetaDrawText(GdiDC dc, int16_t align, int16_t fontId, const WinRect& rc,
                     std::string_view text) {
  // Outside a picture, or for an id without a font, the font already selected in dc is used.
  if (gFonts && fontId >= 0 && fontId < 13 && gFonts->font[fontId])
    GdiSelectObject(dc, gFonts->font[fontId]);
  GdiSetBkMode(dc, TRANSPARENT);
  const int32_t room = rc.right - rc.left;
  while (!text.empty() && GdiGetTextExtent(dc, text).cx >= room)
    text.remove_suffix(1);
  if (text.empty()) return 0;
  const int32_t w = GdiGetTextExtent(dc, text).cx;
  const int32_t x = align == 1 ? rc.right - w : align == 2 ? rc.left + (room - w) / 2 : rc.left;
  GdiTextOut(dc, x, rc.top + (rc.bottom - rc.top) / 2 + 5, text);
  return w;
}

// The caller must have set the fixed child grid and has to delete the metafile returned; 0 means
// that the recording could not be started.
GdiMetafile CardMakeMetafile(int32_t familyId) {
  GdiDC ref = gCardWnd ? WinGetDC(gCardWnd) : 0;
  GdiDC screen = ref ? ref : GdiCreateScreenDC();
  // 530 x 358 pixels of the screen in its 0.01 mm.
  const int32_t hmm = GdiGetDeviceCaps(screen, HORZSIZE), hpx = GdiGetDeviceCaps(screen, HORZRES);
  const int32_t vmm = GdiGetDeviceCaps(screen, VERTSIZE), vpx = GdiGetDeviceCaps(screen, VERTRES);
  // On a screen 1920 pixels and 508 mm wide, 530 * 508 * 100 / 1920 gives 14022, about 140 mm. If
  // the device reports no pixels, the plain number is used and the division avoided.
  const WinRect frame{0, 0, hpx > 0 ? 530 * hmm * 100 / hpx : 530,
                      vpx > 0 ? 358 * vmm * 100 / vpx : 358};
  GdiDC dc = GdiCreateEnhMetaFile(screen, &frame, kDescription);
  // A window's device context is released, whereas one created for the screen is deleted.
  if (ref)
    WinReleaseDC(gCardWnd, ref);
  else
    GdiDeleteDC(screen);
  if (!dc) return 0;
  Fonts fonts;
  gFonts = &fonts;
  CardDraw(dc, familyId);
  gFonts = nullptr;
  // Takes the last picture font out of dc before the fonts are deleted, as GDI objects must not be
  // deleted while selected. They go when the function returns, after the recording is closed.
  GdiSelectObject(dc, GdiGetStockObject(SYSTEM_FONT));
  return GdiCloseEnhMetaFile(dc);
}

namespace {

// Answers 0 for no bytes or a failed allocation; otherwise the caller owns the block.
MemHandle BlockOf(const std::vector<uint8_t>& bytes) {
  MemHandle block = bytes.empty() ? 0 : MemAlloc(static_cast<uint32_t>(bytes.size()));
  if (block)
    if (MemLocked<uint8_t> p(block); p) std::memcpy(p.get(), bytes.data(), bytes.size());
  return block;
}

// The picture drawn at its own size, as the desktop's programs take pictures from the
// clipboard (they cannot read the recorded form).
std::vector<uint8_t> PictureDib(GdiMetafile mf, int32_t width, int32_t height) {
  GdiBitmap bmp = GdiCreateBitmap(width, height, 1, 32);
  GdiDC dc = GdiCreateCompatibleDC(0);
  std::vector<uint8_t> dib;
  if (bmp && dc) {
    GdiBitmap old = GdiSelectObject(dc, bmp);
    // The picture draws only lines and text, so the bitmap needs a white ground first.
    GdiFillRect(dc, WinRect{0, 0, width, height}, GdiGetStockObject(WHITE_BRUSH));
    GdiPlayEnhMetaFile(dc, mf, WinRect{0, 0, width, height});
    // The bitmap is taken out of the device context before its bits are read, as GDI requires.
    GdiSelectObject(dc, old);
    dib = GdiBitmapToDib(bmp);
  }
  GdiDeleteDC(dc);
  GdiDeleteObject(bmp);
  return dib;
}

} // namespace

int16_t CardCopyToClipboard() {
  const int32_t family = CmdFamily();
  // Replaces the grid that the window's card also uses, so the restore at the end runs whether or
  // not a picture was made.
  CardSetChildAreaFixed(kFixedChildArea);
  if (GdiMetafile mf = family > 0 ? CardMakeMetafile(family) : 0) {
    MemHandle picture = BlockOf(GdiGetEnhMetaFileEmf(mf));
    MemHandle dib = BlockOf(PictureDib(mf, 530, 358));
    // Both clipboard forms are copies made by now, so the metafile is no longer needed.
    GdiDeleteEnhMetaFile(mf);
    if (picture && ClipOpenClipboard(WinGetActive())) {
      ClipEmptyClipboard();
      // After a successful call the clipboard owns the block. Setting the handle to 0 keeps it
      // from being freed below, while a refused block is still freed.
      if (ClipSetData(CF_ENHMETAFILE, picture)) picture = 0;
      if (dib && ClipSetData(CF_DIB, dib)) dib = 0;
      ClipCloseClipboard();
    }
    if (picture) MemFree(picture);
    if (dib) MemFree(dib);
  }
  CardRestoreChildArea();
  return 1;
}

// Rebuilds the window's grid from the child area's stored rectangle and the row height of the
// latest layout, without placing the elements again.
void CardRestoreChildArea() {
  WinRect area{};
  CardGetElementRect(CARD_ID_CHILD_AREA, &area);
  CardSetChildArea(area);
}
