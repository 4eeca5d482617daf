// One person's texts for the card's view: each entry's label, age and text, lines separated by
// CR, one NUL-ended string per entry in view order.
#include "shell/person_views.h"

#include "core/date_age.h"
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/field_codes.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/definitions.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "ui/marked_text.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace {

// Walks the active view's entries in order and lets a helper chosen by each entry's kind read the
// person's record. ViewFormatPerson holds the view locked, writes the label and age lines itself
// and takes the rest from EntryText; EventText hands the age back through a reference. Citation
// lists are requested only when the setting shows them, and Marker turns them into text and frees
// them. The joined strings end up in one newly allocated block.
constexpr int16_t kBirth = 10, kDeath = 11, kFlagsField = 4, kMarkBit = 1;
constexpr int32_t kNoteLineChars = 75;

// Pieces are split at '|' and count from 0: piece 1 of "a|b|c" is "b". A piece past the last is
// empty.
std::string Piece(int16_t id, int piece) {
  std::string s = ResString(id);
  size_t at = 0;
  for (int i = 0; i < piece && at != std::string::npos; ++i) {
    at = s.find('|', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return "";
  size_t end = s.find('|', at);
  return s.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Replaces everything from the first '%' through the next s, d or c: "No. %d" with "12" gives "No.
// 12". Text without such a place comes back unchanged, and the result is cut at 599 characters.
std::string Format(int16_t id, const char* value) {
  std::string f = ResString(id);
  char out[600];
  size_t at = f.find('%');
  if (at == std::string::npos) return f;
  // The string's one conversion, filled by hand: the resource text is never a format.
  size_t end = f.find_first_of("sdc", at);
  if (end == std::string::npos) return f;
  std::snprintf(out, sizeof out, "%s%s%s", f.substr(0, at).c_str(), value,
                f.substr(end + 1).c_str());
  return out;
}

// "%d" in a text filled with a number by hand.
std::string WithNumber(const std::string& f, int32_t n) {
  size_t p = f.find("%d");
  if (p == std::string::npos) return f;
  return f.substr(0, p) + std::to_string(n) + f.substr(p + 2);
}

bool CitationsShown() {
  return SettingsGetShort(FS_OFF_SHOW_CITATION_NUMBERS) != 0;
}

// Frees the list and sets the caller's handle to 0. A 0 handle gives an empty marker, so callers
// can append the result without asking whether citations are shown.
std::string Marker(MemHandle& list) {
  char text[256] = "";
  if (list) {
    CiteFormatMarker(std::span<char>(text, sizeof text), list);
    MemFree(list);
    list = 0;
  }
  return text;
}

std::string EventText(MemHandle rec, const ViewEntry& e, std::string& age) {
  DateEntry date{};
  char place[ITEM_TEXT_MAX + 1] = "";
  MemHandle cites = 0;
  RecGetEvent(rec, e.field, &date, place, nullptr, CitationsShown() ? &cites : nullptr);
  if (e.flags & VIEWF_AGE) {
    DateEntry birth{}, death{};
    RecGetEvent(rec, kBirth, &birth, nullptr, nullptr, nullptr);
    RecGetEvent(rec, kDeath, &death, nullptr, nullptr, nullptr);
    // A birth entry passes 0 as the end date and gets an age only while no death date is recorded;
    // other events need their own date as well as the birth date.
    DateValue to = e.field == kBirth ? 0 : date.value;
    bool living = death.value == 0;
    if (birth.value && (e.field == kBirth ? living : date.value != 0)) {
      int32_t years = DateAgeBetween(nullptr, birth.value, to) & 0xFFFF;
      if (years > 0) {
        // With a limit of 110, a birth entry reaching 120 years shows the fixed text of piece 4,
        // but a death at 120 still shows the number.
        int16_t notLiving = SettingsGetShort(FS_OFF_NOT_LIVING_AGE);
        if (years <= notLiving || e.field == kDeath)
          age = WithNumber(Piece(2412, 3), years);
        else
          age = Piece(2412, 4);
      }
    }
  }
  char shown[DATE_FORMAT_SIZE] = "";
  if (date.value || date.text[0]) DateFormat(shown, &date, gDateStyle, 0);
  std::string marker = Marker(cites);
  std::string d = shown, p = place;
  // The marker follows the place, or the date when there is no place; with neither it stands
  // alone.
  if (p.empty())
    d += marker;
  else
    p += marker;
  if (d.empty() || p.empty()) return d + p;
  return d + (e.lines == 1 ? ", " : "\r") + p;
}

std::string NoteText(MemHandle rec, const ViewEntry& e) {
  int32_t id = RecGetNoteId(rec, e.field);
  if (id <= 0) return "";
  // An entry of 4 lines reads at most 300 bytes of its note.
  int32_t room = kNoteLineChars * std::max<int16_t>(1, e.lines);
  std::string text(static_cast<size_t>(room) + 1, '\0');
  int32_t got = ListReadText(REC_TEXT, id, text.data(), room);
  if (got <= 0) return "";
  text.resize(static_cast<size_t>(got));
  text.push_back('\0');
  int32_t length = static_cast<int32_t>(std::strlen(text.c_str()));
  if (!CitationsShown()) length = MarkStripCites(text.data(), length, 0);
  return std::string(text.c_str(), static_cast<size_t>(std::max<int32_t>(0, length)));
}

// The ID, user ID, changed date and mark stay empty for person 0; the other kinds need only the
// record.
std::string EntryText(int32_t person, MemHandle rec, const ViewEntry& e, std::string& age) {
  switch (e.kind) {
  case VIEW_EVENT: return EventText(rec, e, age);
  case VIEW_FACT: {
    char fact[ITEM_TEXT_MAX + 1] = "";
    MemHandle cites = 0;
    RecGetFact(rec, e.field, fact, CitationsShown() ? &cites : nullptr);
    return std::string(fact) + Marker(cites);
  }
  case VIEW_NOTE: return NoteText(rec, e);
  case VIEW_FLAGS: {
    char names[1000] = "";
    DefGetFlagNames(rec, std::span<char>(names, sizeof names));
    return names;
  }
  case VIEW_ID: return person ? Format(1558, std::to_string(person).c_str()) : "";
  case VIEW_CHANGED: {
    if (!person) return "";
    DateValue changed = 0;
    RecGetLong(rec, TAG_CHANGED, reinterpret_cast<int32_t*>(&changed));
    char text[DATE_FORMAT_SIZE] = "";
    DateChangedText(changed, text, static_cast<int16_t>(gDateStyle | 0x10));
    return Format(1559, text);
  }
  case VIEW_MARK: {
    if (!person) return "";
    const char mark[2] = {ListTestFlag(REC_PERSON, person, kMarkBit) == 1 ? '\xC3' : ' ', 0};
    return Format(1560, mark);
  }
  case VIEW_USER_ID: {
    if (!person) return "";
    char uid[51] = "";
    RecGetString(rec, TAG_USER_ID, uid, 50);
    return Format(1557, uid);
  }
  default: return "";
  }
}

} // namespace

MemHandle ViewFormatPerson(int32_t personId, MemHandle personRec) {
  std::string out;
  MemLocked<PersonView> v(ViewActive());
  if (v) {
    for (int16_t i = 0; i < VIEW_MAX_ENTRIES && v->entries[i].kind != 0; ++i) {
      const ViewEntry& e = v->entries[i];
      std::string entry;
      if (e.flags & VIEWF_LABEL) {
        char label[FIELD_TITLE_SIZE] = "";
        if (e.kind == VIEW_FLAGS)
          FieldGetKindAndName(kFlagsField, label);
        else
          DefGetFieldLabel(e.field, label, 0);
        entry += label;
        entry += '\r';
      }
      std::string age;
      std::string text = personRec ? EntryText(personId, personRec, e, age) : "";
      // The age line is written even when empty, so the text keeps its line position behind it.
      if (e.flags & VIEWF_AGE) entry += age + "\r";
      entry += text;
      // The first entry that does not fit ends the list, even if a later one would fit; one byte
      // is left for the block's closing NUL.
      if (out.size() + entry.size() + 1 > VIEW_LINES_MAX - 1) break; // the block stays whole
      out += entry;
      out += '\0';
    }
  }
  // No view, or one without entries, still gives a block with one empty string.
  if (out.empty()) out.push_back('\0');
  MemHandle block = MemAlloc(static_cast<uint32_t>(std::max<size_t>(2, out.size() + 1)));
  if (!block) return 0;
  MemLocked<char> p(block);
  std::memset(p.get(), 0, std::max<size_t>(2, out.size() + 1));
  std::memcpy(p.get(), out.data(), out.size());
  return block;
}
