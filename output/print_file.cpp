// The record writers of the print file. Each record is built whole in memory and handed to
// the emitter in one piece, so a record is never written half and its length always says
// where the next one starts.
#include "output/print_file.h"

#include "core/value_list.h"
#include "output/cite_options.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/services/citations.h"
#include "output/services/report_fields.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int TITLE_FIELD = 52;
constexpr int MODIFIED_FIELD = 52;
constexpr int CREATED_FIELD = 76;

int16_t gRuleFlag = 0;

// A record under construction: header first, length filled in at the end.
class Record {
public:
  explicit Record(uint16_t code) { Word(0), Word(code); }
  Record& Word(int32_t value) {
    bytes_.push_back(static_cast<char>(value & 0xFF));
    bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
    return *this;
  }
  Record& Long(int32_t value) {
    Word(value & 0xFFFF);
    return Word((value >> 16) & 0xFFFF);
  }
  // A NUL-ended text.
  Record& Text(std::string_view text) {
    bytes_.append(text.substr(0, std::min(text.size(), text.find('\0'))));
    bytes_.push_back(0);
    return *this;
  }
  // A fixed field of size bytes, the text cut to size - 1 and the rest zero.
  Record& Field(const char* text, size_t size) {
    std::string field(size, '\0');
    if (text) std::memcpy(field.data(), text, strnlen(text, size - 1));
    bytes_ += field;
    return *this;
  }
  Record& Chars(std::string_view chars) {
    bytes_.append(chars);
    return *this;
  }
  Record& Bytes(std::span<const uint8_t> data) {
    bytes_.append(reinterpret_cast<const char*>(data.data()), data.size());
    return *this;
  }
  size_t size() const { return bytes_.size(); }
  void Emit() {
    assert(bytes_.size() <= PRINT_RECORD_MAX);
    bytes_[0] = static_cast<char>(bytes_.size() & 0xFF);
    bytes_[1] = static_cast<char>((bytes_.size() >> 8) & 0xFF);
    OutEmit(bytes_);
  }

private:
  std::string bytes_;
};

std::string_view Safe(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// Room left for texts in a record of the given fixed size with count NULs to come.
size_t TextRoom(size_t fixed, size_t nuls) {
  return PRINT_RECORD_MAX - fixed - nuls;
}

// Texts that together must fit room bytes: the longest are cut first, never below what
// the shorter ones need, so a long note cannot push out the label beside it.
std::vector<std::string> FitTexts(std::vector<std::string> texts, size_t room) {
  size_t total = 0;
  for (const std::string& t : texts)
    total += t.size();
  while (total > room) {
    auto longest = std::max_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
      return a.size() < b.size();
    });
    size_t cut = std::min(longest->size(), total - room);
    longest->resize(longest->size() - cut);
    total -= cut;
  }
  return texts;
}

// What of a text can be printed: control bytes print as boxes, so they are left out (a damaged
// or imported text may hold them), except the separators the record gives a meaning. Line
// ends (already made CR) mark lines where lines is set, tabs where tabs is; otherwise each
// becomes a blank, as on a web page.
std::string Printable(std::string_view text, bool lines, bool tabs) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if ((c == '\r' && lines) || (c == '\t' && tabs))
      out.push_back(c);
    else if (c == '\r' || c == '\n' || c == '\t')
      out.push_back(' ');
    else if (u >= 0x20 && u != 0x7F)
      out.push_back(c);
  }
  return out;
}

// A one-line text of a record.
std::string Plain(const char* text) {
  if (!text) return {};
  return Printable(OutWithLineBreaks(text, "\r"), false, false);
}

// The marks of a citation list joined by ", "; the list is freed.
std::string CitationMarks(MemHandle& citations) {
  std::string joined;
  if (!citations) return joined;
  std::vector<char> detail(CITE_DETAIL_SIZE);
  int16_t count = ValueListCount(citations);
  for (int16_t i = 0; i < count; ++i) {
    int32_t source = 0;
    detail[0] = 0;
    ValueListGet(citations, i, &source, detail.data(), CITE_DETAIL_SIZE);
    char marker[CITE_MARKER_SIZE] = {};
    CiteNumGetMarker(source, detail.data(), marker);
    marker[CITE_MARKER_SIZE - 1] = 0;
    if (i > 0) joined += ", ";
    joined += marker;
  }
  MemFree(citations);
  citations = 0;
  return joined;
}

} // namespace

bool PrintFileReady() {
  return true;
}

void PrintFileWriteHeader() {
  gRuleFlag = 0;
  Record r(PRINT_CODE_HEADER);
  r.Chars("PRTF").Word(1).Word(0).Emit();
}

void PrintFileWriteSetup() {
  Record r(PRINT_CODE_SETUP);
  r.Word(240);
  for (int increment : {54, 108, 36, 36, 36, 36})
    r.Word(increment);
  r.Emit();
}

void PrintFileWriteTitle(int16_t kind, int16_t frame, int16_t frameValue, const char* title,
                         const char* modified, const char* created) {
  Record r(PRINT_CODE_TITLE);
  r.Word(kind).Word(1).Word(1).Word(frame).Word(frameValue);
  r.Field(Plain(title).c_str(), TITLE_FIELD)
      .Field(Plain(modified).c_str(), MODIFIED_FIELD)
      .Field(Plain(created).c_str(), CREATED_FIELD);
  r.Emit();
}

void PrintFileWriteFont(int16_t font, int16_t size) {
  Record r(PRINT_CODE_FONT);
  r.Word(font).Word(size).Emit();
}

void PrintFileWriteStyle(int16_t bit, int16_t on) {
  int16_t code;
  switch (bit) {
  case OUT_BOLD: code = 5; break;
  case OUT_ITALIC: code = 7; break;
  case OUT_UNDERLINE: code = 9; break;
  case OUT_SUPERSCRIPT: code = 11; break;
  default: return;
  }
  PrintFileWriteCode(static_cast<int16_t>(on ? code : code + 1));
}

void PrintFileWriteColor(int16_t code) {
  Record r(PRINT_CODE_COLOR);
  r.Word(code).Emit();
}

void PrintFileWriteCode(int16_t code) {
  Record(static_cast<uint16_t>(code)).Emit();
}

void PrintFileWriteText(const char* text, int16_t flags) {
  std::string all = Printable(OutWithLineBreaks(Safe(text), "\r"), true, true);
  // A text longer than one record goes on in the next run: the engine joins runs.
  constexpr size_t room = PRINT_RECORD_MAX - 9;
  size_t at = 0;
  do {
    size_t n = std::min(room, all.size() - at);
    Record r(PRINT_CODE_TEXT);
    r.Word(flags).Word(0).Text(std::string_view(all).substr(at, n)).Emit();
    at += n;
  } while (at < all.size());
}

void PrintFileWriteHeading(const char* text, int16_t value) {
  auto texts = FitTexts({Plain(text)}, TextRoom(6, 1));
  Record r(PRINT_CODE_HEADING);
  r.Word(value).Text(texts[0]).Emit();
}

void PrintFileSetRuleFlag(int16_t on) {
  gRuleFlag = on;
}

void PrintFileWritePersonHead(const char* role, const char* second, const char* name,
                              const char* extras, MemHandle& citations, int16_t pictureBeside,
                              int16_t large, int16_t rule) {
  std::string marks = CitationMarks(citations);
  auto texts =
      FitTexts({Plain(role), Plain(second), Plain(name), Plain(extras), marks}, TextRoom(10, 5));
  Record r(PRINT_CODE_PERSON_HEAD);
  r.Word(large).Word(rule).Word(pictureBeside);
  for (const std::string& t : texts)
    r.Text(t);
  r.Emit();
}

void PrintFileWriteFieldRow(const char* label, const char* value, const char* third,
                            MemHandle& citations, int16_t age, int16_t valueFont) {
  std::string marks = CitationMarks(citations);
  auto texts = FitTexts({Plain(label), Plain(value), Plain(third), marks}, TextRoom(12, 4));
  Record r(PRINT_CODE_FIELD_ROW);
  r.Word(third ? 3 : 2).Word(age).Word(valueFont).Word(gRuleFlag);
  gRuleFlag = 0;
  for (const std::string& t : texts)
    r.Text(t);
  r.Emit();
}

void PrintFileWriteChartEntry(int16_t box, int16_t number, int16_t continuation, const char* text) {
  // A box's lines are parted by tabs.
  auto texts =
      FitTexts({Printable(OutWithLineBreaks(Safe(text), "\r"), false, true)}, TextRoom(10, 1));
  Record r(PRINT_CODE_CHART_ENTRY);
  r.Word(box).Word(number).Word(continuation).Text(texts[0]).Emit();
}

void PrintFileWriteChartInfo(int16_t chart, int16_t sameAs, int16_t onChart) {
  Record r(PRINT_CODE_CHART_INFO);
  r.Word(chart).Word(sameAs).Word(onChart).Emit();
}

void PrintFileWriteTextBlock(const char* text) {
  // A block's lines are parted by line ends and tabs.
  auto texts =
      FitTexts({Printable(OutWithLineBreaks(Safe(text), "\r"), true, true)}, TextRoom(8, 1));
  Record r(PRINT_CODE_TEXT_BLOCK);
  r.Word(0).Word(0).Text(texts[0]).Emit();
}

void PrintFileWritePictureRecord(const PrintPictureRecord& p) {
  Record r(PRINT_CODE_PICTURE);
  r.Word(p.kind).Field(p.description, sizeof p.description).Field(p.path, sizeof p.path);
  for (int32_t edge : p.source)
    r.Long(edge);
  r.Word(p.scrollX).Word(p.scrollY).Word(p.pictureWidth).Word(p.pictureHeight);
  r.Word(p.boxWidth).Word(p.boxHeight).Emit();
}

void PrintFileLayoutPicture(PrintPictureRecord& r, int16_t kind, const PrintPicturePlacement& at) {
  constexpr int64_t SMALL_WIDTH = 108, LARGE_MAX = 360, FRAME = 15;
  int64_t zoom = std::max<int64_t>(1, at.zoom);
  int64_t zoomedW = at.width * zoom / 100, zoomedH = at.height * zoom / 100;
  int64_t visW = std::max<int64_t>(1, at.windowWidth - FRAME);
  int64_t visH = std::max<int64_t>(1, at.windowHeight - FRAME);
  int64_t boxW, boxH;
  if (kind == 0) {
    boxW = SMALL_WIDTH;
    boxH = SMALL_WIDTH * visH / visW;
  } else if (visW <= LARGE_MAX && visH <= LARGE_MAX) {
    boxW = visW, boxH = visH;
  } else if (visW >= visH) {
    boxW = LARGE_MAX, boxH = LARGE_MAX * visH / visW;
  } else {
    boxH = LARGE_MAX, boxW = LARGE_MAX * visW / visH;
  }
  auto toBox = [&](int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v * boxW / visW, INT16_MIN, INT16_MAX));
  };
  r.kind = kind;
  r.boxWidth = static_cast<int16_t>(boxW);
  r.boxHeight = static_cast<int16_t>(boxH);
  r.pictureWidth = toBox(zoomedW);
  r.pictureHeight = toBox(zoomedH);
  r.scrollX = toBox(at.scrollX);
  r.scrollY = toBox(at.scrollY);
  // The visible part in the picture's own pixels; a zoom between whole multiples loses part
  // of a pixel, so one more is taken.
  int64_t extra = zoom % 100 != 0 ? 1 : 0;
  auto toPixels = [&](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v * 100 / zoom, INT32_MIN, INT32_MAX));
  };
  r.source[0] = toPixels(at.scrollX);
  r.source[1] = toPixels(at.scrollY);
  // The far edges in 64 bits, held to 32: a scroll position from a damaged file may be anything.
  auto farEdge = [&](int32_t near, int64_t span) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{near} + toPixels(span) + extra, INT32_MIN, INT32_MAX));
  };
  r.source[2] = farEdge(r.source[0], visW);
  r.source[3] = farEdge(r.source[1], visH);
}

int16_t PrintFileWriteMetafile(std::span<const uint8_t> metafile) {
  if (metafile.size() > PRINT_METAFILE_MAX) {
    // Its length would wrap and every record after it would be read from the wrong place.
    gOutWriteFailed = 1;
    return 1;
  }
  Record r(PRINT_CODE_METAFILE);
  r.Bytes(metafile).Emit();
  return 0;
}
