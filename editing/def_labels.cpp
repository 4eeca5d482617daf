// Labels read straight from the definition record, in a buffer of their own so that no
// shared record buffer changes under the caller.
#include "editing/def_labels.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t STR_LABEL_FORMS = 2411;
constexpr int16_t PSEUDO_FIELD_FIRST = 500;

int16_t TagForForm(int16_t form) {
  switch (form) {
  case 4:
  case 5: return DEF_TAG_DATE_ABBREV;
  case 6: return DEF_TAG_PLACE_ABBREV;
  case 7: return DEF_TAG_MEMO_ABBREV;
  default: return DEF_TAG_SHORT_NAME;
  }
}

} // namespace

int16_t DefGetFieldLabel(int16_t fieldId, char* out, int16_t form) {
  out[0] = 0;
  if (fieldId <= 0) return 0;
  if (fieldId >= PSEUDO_FIELD_FIRST) {
    char name[FIELD_NAME_MAX + 1];
    FieldGetKindAndName(fieldId, name);
    size_t n = strnlen(name, DEF_LABEL_MAX);
    std::memcpy(out, name, n);
    out[n] = 0;
    return static_cast<int16_t>(std::strlen(out));
  }
  MemOwned rec(MemAlloc(1000));
  if (!rec) return 0;
  int32_t current = ListGetCurrent(REC_DEFINITION);
  bool read = ListReadRecord(REC_DEFINITION, rec.get(), fieldId) == 0;
  if (current > 0) ListReadRecord(REC_DEFINITION, 0, current); // the caller's record stays current
  if (!read) return 0;
  RecGetString(rec.get(), TagForForm(form), out, DEF_LABEL_MAX);
  if (form >= 1 && form <= 3) {
    char piece[STR_FIELD_MAX + 1];
    ResLoadField(piece, STR_LABEL_FORMS, 0, static_cast<int16_t>(form - 1));
    size_t n = std::strlen(out);
    std::snprintf(out + n, DEF_LABEL_MAX + 1 - n, " %s", piece);
  }
  return static_cast<int16_t>(std::strlen(out));
}
