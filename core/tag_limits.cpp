// Import limits of person text fields.
#include "core/tag_limits.h"

#include "core/record_fields.h"

int16_t PersonTagMaxLength(int16_t tag) {
  const RecordField* f = RecordFieldFind(kPersonFields, static_cast<int16_t>(tag & 0x0FFF));
  return f && f->maxLength > 0 ? f->maxLength : 255;
}
