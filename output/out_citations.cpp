// Citation marks after a line of a report, and the citations of a person.
#include "output/out_primitives.h"

#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/value_list.h"
#include "output/cite_options.h"
#include "output/html_writer.h"
#include "output/report_job.h"
#include "output/services/citations.h"
#include "output/services/report_fields.h"

#include <vector>

int16_t OutWriteCitations(MemHandle& list) {
  if (!list) return 0;
  int16_t count = ValueListCount(list);
  std::vector<char> detail(CITE_DETAIL_SIZE);
  int16_t previous = 0;
  bool superscript = SettingsGetShort(CITE_OPT_STYLE) == 0;
  bool link = SettingsGetLong(CITE_OPT_ENDNOTES) != 0 && OutIsWebDest(gOutDest);
  for (int16_t i = 0; i < count; ++i) {
    int32_t source = 0;
    ValueListGet(list, i, &source, detail.data(), CITE_DETAIL_SIZE);
    char marker[CITE_MARKER_SIZE] = {};
    int32_t number = CiteNumGetMarker(source, detail.data(), marker);
    if (i == 0)
      previous = OutSetStyle(superscript ? OUT_SUPERSCRIPT : 0);
    else
      OutWriteText(",");
    if (link) {
      char href[PATH_FULL_MAX + 1];
      HtmlSourceNoteHref(href, number, gReportJob ? gReportJob->kind : 0);
      OutWriteLink(href);
    }
    OutWriteText(marker);
    if (link) OutWriteLink(nullptr);
  }
  if (count > 0) OutSetStyle(previous);
  MemFree(list);
  list = 0;
  return count;
}

MemHandle OutPersonCitations(int32_t personId) {
  ListReadRecord(REC_PERSON, gPersonRec, personId);
  MemHandle list = ValueListLoad(gPersonRec, TAG_NAME_CITATIONS, VALUE_LIST_IN_FIELD);
  MemHandle record = ValueListLoad(gPersonRec, TAG_CITATIONS, VALUE_LIST_IN_FIELD);
  if (!list || !record) {
    if (list) MemFree(list);
    if (record) MemFree(record);
    return 0;
  }
  std::vector<char> detail(CITE_DETAIL_SIZE);
  int16_t count = ValueListCount(record);
  for (int16_t i = 0; i < count; ++i) {
    int32_t source = 0;
    ValueListGet(record, i, &source, detail.data(), CITE_DETAIL_SIZE);
    if (ValueListInsert(list, -1, source, detail.data())) break;
  }
  MemFree(record);
  return list;
}
