// The per-file services the family file's open and close call, faked for the core-only
// tests: each traces its call and holds or keeps only what the sequence hands it.
#include "core/call_trace.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/card.h"
#include "core/services/definitions.h"
#include "core/services/fonts.h"
#include "core/services/history.h"
#include "core/services/layouts.h"
#include "core/services/name_index.h"
#include "core/services/prev_lists.h"
#include "core/services/printer.h"
#include "core/services/speed_names.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "platform/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

PrinterState gPrinter;
MemHandle gSpeedPlaces = 0;
MemHandle gSpeedSurnames = 0;
FontSetting gFontSettings[FONT_SETTING_COUNT];
int32_t gFirstViewId = 0;

void CardCreateElements() {
  TraceCall("CardCreateElements");
}
void CardFreeElements() {
  TraceCall("CardFreeElements");
}
void MenuUpdateForCard(int16_t) {
  TraceCall("MenuUpdateForCard");
}

void NavCreateHistories() {
  TraceCall("NavCreateHistories");
}
void NavFreeHistories() {
  TraceCall("NavFreeHistories");
}
void NavPushFamily(int32_t) {
  TraceCall("NavPushFamily");
}
int16_t NavLoadRecalls() {
  TraceCall("NavLoadRecalls");
  return 0;
}
void NavSaveRecalls() {
  TraceCall("NavSaveRecalls");
}
// These three leave no trace, unlike NavPushFamily, so a recorded call sequence does not show
// them.
void NavPushRecall(int32_t) {}
void NavForgetRecall(int32_t) {}
void NavForgetFamily(int32_t) {}
int32_t NavFamilyBack() {
  return 0;
}

void TrashCreate() {
  TraceCall("TrashCreate");
}
void TrashLoad() {
  TraceCall("TrashLoad");
}
void TrashFree() {
  TraceCall("TrashFree");
}

void IndexLoad() {
  TraceCall("IndexLoad");
}
int16_t IndexSave() {
  TraceCall("IndexSave");
  return 0;
}
int16_t IndexFree() {
  TraceCall("IndexFree");
  return 0;
}
int16_t IndexUpdatePerson(int32_t) {
  return 0;
}

void PrevListInit() {
  TraceCall("PrevListInit");
  // Made only when absent, so a file opened again keeps the list it has.
  if (ListIsMissing(REC_PREV_LIST)) ListCreate(REC_PREV_LIST, 6, 5);
}
void PrevListStoreAll() {
  TraceCall("PrevListStoreAll");
}

void PrinterLoadSetup(PrinterState&) {
  TraceCall("PrinterLoadSetup");
}
int16_t PrinterSaveSetup(PrinterState& state) {
  TraceCall("PrinterSaveSetup");
  // Gives 0 only when the state has both devMode and devNames; lacking either gives 1.
  return state.devMode && state.devNames ? 0 : 1;
}
int16_t PrinterFreeSetup(PrinterState&) {
  TraceCall("PrinterFreeSetup");
  return 1;
}

// A speed list is kept as an empty block: the stored blobs are never rewritten here.
MemHandle SpeedListCreate() {
  TraceCall("SpeedListCreate");
  return MemAlloc(8);
}
// Hands back the block it was given, so the caller still has one block to free, not two.
MemHandle SpeedListLoad(MemHandle list, int16_t) {
  TraceCall("SpeedListLoad");
  return list;
}
int16_t SpeedListSave(MemHandle, int16_t) {
  TraceCall("SpeedListSave");
  return 0;
}
void SpeedListFree(MemHandle list) {
  TraceCall("SpeedListFree");
  if (list) MemFree(list);
}

// Setting n from piece n of string 1103, "face,size,style", as the preferences do.
void FontsSetDefault(FontSetting& setting, int16_t n) {
  TraceCall("FontsSetDefault");
  std::string all;
  ResGetString(1103, all);
  // Piece k, counted from 0, or an empty string when there are too few separators. With no
  // separator after it, the piece runs to the end of the string.
  auto piece = [](const std::string& s, char sep, int k) {
    size_t start = 0;
    for (int i = 0; i < k; ++i) {
      start = s.find(sep, start);
      if (start == std::string::npos) return std::string();
      ++start;
    }
    return s.substr(start, s.find(sep, start) - start);
  };
  std::string p = piece(all, '|', n);
  // Clearing the setting first leaves the last byte of face at 0, so a name cut by strncpy still
  // ends in a NUL.
  std::memset(&setting, 0, sizeof setting);
  std::strncpy(setting.face, piece(p, ',', 0).c_str(), sizeof setting.face - 1);
  setting.fontNumber = -1;
  int size = std::atoi(piece(p, ',', 1).c_str());
  // Sizes outside 8 to 12 become 9, and so does an absent or unreadable one, since atoi gives 0
  // for it. A piece "x,14,1" thus gives size 9 and style 1.
  setting.pointSize = static_cast<uint8_t>(size < 8 || size > 12 ? 9 : size);
  setting.style = static_cast<uint8_t>(std::atoi(piece(p, ',', 2).c_str()));
}
int16_t FontListFindName(const char*) {
  return -1;
}
const char* FontListGetName(int16_t) {
  return nullptr;
}

MemHandle LayoutLoadNameList(int16_t kind) {
  TraceCall("LayoutLoadNameList");
  // Only this kind has a stored list; the others get a new empty one. Either way the caller frees
  // the block.
  if (kind == REPORT_CARD_VIEW) return ValueListLoad(25, REC_LAYOUT, VALUE_LIST_IN_TEXT);
  return ValueListNew();
}
int32_t ViewGetIdAt(int16_t position) {
  MemHandle list = LayoutLoadNameList(REPORT_CARD_VIEW);
  if (!list) return 0;
  int32_t id = 0;
  // A negative position or one past the end gives id 0. The list is loaded afresh on each call,
  // which also adds a LayoutLoadNameList to the trace.
  if (position < 0 || ValueListGet(list, position, &id, nullptr, 0) == 0) id = 0;
  MemFree(list);
  return id;
}

// Two definitions, the person and family notes, written like every default definition.
int16_t DefCreateDefaults() {
  TraceCall("DefCreateDefaults");
  MemOwned rec(MemAlloc(500));
  if (!rec) return 1;
  // ListWriteRecord takes no number and writes to the current record, so the read with a handle of
  // 0 comes first to make id current. A failure at any step ends the function with 1, and rec
  // frees its block.
  for (int16_t id : {13, 20}) {
    RecClear(rec.get());
    if (RecSetShort(rec.get(), DEF_TAG_KIND, 3) != 0 ||
        ListReadRecord(REC_DEFINITION, 0, id) != 0 ||
        ListWriteRecord(REC_DEFINITION, rec.get()) != 0)
      return 1;
  }
  return 0;
}
// The label as the definition record holds it, read into a buffer of its own (forms 1-3
// add a piece of string 2411; pseudo fields take their catalogue name).
int16_t DefGetFieldLabel(int16_t fieldId, char* out, int16_t form) {
  out[0] = 0;
  if (fieldId <= 0) return 0;
  if (fieldId >= 500) {
    char name[FIELD_NAME_MAX + 1];
    FieldGetKindAndName(fieldId, name);
    size_t n = strnlen(name, DEF_LABEL_MAX);
    std::memcpy(out, name, n);
    out[n] = 0;
    return static_cast<int16_t>(n);
  }
  MemOwned rec(MemAlloc(1000));
  if (!rec) return 0;
  // Reading the definition changes the list's current record. It is put back before the result is
  // looked at, so a failed read does not leave the caller on another record.
  int32_t current = ListGetCurrent(REC_DEFINITION);
  bool read = ListReadRecord(REC_DEFINITION, rec.get(), fieldId) == 0;
  if (current > 0) ListReadRecord(REC_DEFINITION, 0, current);
  if (!read) return 0;
  // Forms 1 to 3 end up at the short name and get their addition below; forms outside 1 to 7 give
  // the plain short name.
  int16_t tag = form == 4 || form == 5 ? DEF_TAG_DATE_ABBREV
                : form == 6            ? DEF_TAG_PLACE_ABBREV
                : form == 7            ? DEF_TAG_MEMO_ABBREV
                                       : DEF_TAG_SHORT_NAME;
  RecGetString(rec.get(), tag, out, DEF_LABEL_MAX);
  if (form >= 1 && form <= 3) {
    char piece[STR_FIELD_MAX + 1];
    ResLoadField(piece, 2411, 0, static_cast<int16_t>(form - 1));
    // The addition goes behind the label and is cut so that the whole stays within DEF_LABEL_MAX
    // characters; out needs one byte more for the NUL.
    size_t n = std::strlen(out);
    std::snprintf(out + n, DEF_LABEL_MAX + 1 - n, " %s", piece);
  }
  return static_cast<int16_t>(std::strlen(out));
}
