// What the definition dialogs ask of the report builders for their sample line: the sentence
// a narrative report would write for a sample event, told with the definition being edited
// (already in gDefRec). Defined by reports/sentence_preview, since the report builders use the
// record editing floor.
#pragma once

#include "platform/memory.h"

#include <string>

// subjectRec: the sample person; item: a person event item, or a couple item (couple true,
// then the sample spouse is named). The output destination is left as it was.
std::string SentencePreviewText(MemHandle subjectRec, MemHandle item, bool couple);
