// The field catalogue: every definition of the open family file (ids 3 and up) kept in
// memory in name order with its kind, font style and GEDCOM tag, plus the built-in pseudo
// fields (flags, the two couple events, the mailing-address fields and the user id). Any
// part of the program names a field, finds one by name or tag, or lists them through here.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int16_t FIELD_NAME_MAX = 255; // longest name kept; name buffers hold one more
constexpr int16_t FIELD_TAG_MAX = 4;    // GEDCOM tag letters; tag buffers hold 6 bytes

extern MemHandle gFieldCatalogue; // {i16 count} then the entries in name order; 0 when none

// Rebuilds from every definition from id 3 to the highest used one; answers the count.
int16_t FieldCatalogueBuild();
void FieldCatalogueFree();
int16_t FieldCatalogueCount();

// Entry n in name order: its id (and name when given); answers its kind, 0 when out of range.
int16_t FieldGetNth(int16_t n, int16_t* fieldId, char* name);
// The kind of a field and its name ("?" when unlisted or unnamed); 0 when unlisted.
int16_t FieldGetKindAndName(int16_t fieldId, char* name);
int16_t FieldGetStyle(int16_t fieldId, int16_t fallback);
// Copies the GEDCOM tag and answers the kind; 0 (tag unchanged) when unlisted.
int16_t FieldGetTag(int16_t fieldId, char* tag);
// The first entry in name order with that tag (and the kind *kind when it is not 0); its kind
// is stored through kind when given. 0 when none.
int16_t FieldFindByTag(int16_t* kind, const char* tag);
// The same by name; kind is only read.
int16_t FieldFindByName(const int16_t* kind, const char* name);
