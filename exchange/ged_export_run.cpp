// One export from start to end: the options put back into the settings block, the passes in
// order with the progress dialog, and the file written beside its destination under a
// temporary name, renamed into place only when every pass finished.
#include "exchange/ged_export_internal.h"
#include "exchange/ged_export_records.h"

#include "core/services/progress.h"
#include "core/settings_block.h"
#include "exchange/charsets.h"
#include "exchange/pending_file.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t kTextScanning = 15;

// Everything the run holds is given back whatever happens: the file closed, the temporary
// file removed unless it was put in place, the conversion off, the progress dialog closed.
struct RunScope {
  GedOutRun run;
  PendingFile out;
  RunScope() { gGedOutRun = &run; }
  ~RunScope() {
    if (run.file != OS_FILE_INVALID) OsFileClose(run.file);
    char off[2] = {};
    CharsetConvert(off, CHARSET_OFF);
    ProgressClose();
    gGedOutRun = nullptr;
  }
};

} // namespace

int16_t GedOutExportFile(const PathSpec& path) {
  if (!gGedExportTable) return GED_OUT_NOT_CREATED;
  RunScope scope;
  GedOutRun& run = scope.run;
  {
    MemLocked<GedExportHeader> h(gGedExportTable);
    for (int16_t i = 0; i < GED_OPT_COUNT; ++i)
      GedOutSetOption(i, h->options[i]);
    const GedExportEntry* e = reinterpret_cast<const GedExportEntry*>(h.get() + 1);
    run.entries.assign(e, e + h->entryCount);
  }
  for (size_t i = 0; i < run.entries.size(); ++i) {
    const GedExportEntry& e = run.entries[i];
    run.tags.push_back(GedOutEntryTag(e));
    run.byField.emplace(static_cast<int32_t>(e.context) << 16 | static_cast<uint16_t>(e.fieldId),
                        static_cast<int32_t>(i));
  }
  run.dest = GedOutGetOption(GED_OPT_DEST);
  run.versionCode = run.dest == GED_DEST_55 ? GED_VERSION_55 : GED_VERSION_40;
  run.lineLength = GedOutValidLineLength(GedOutGetOption(GED_OPT_LINE_LENGTH));
  run.withSources = GedOutGetOption(GED_OPT_SOURCES) != 0;
  run.everybody = GedOutGetOption(GED_OPT_WHO) != 1;
  {
    MemLocked<GedExportHeader> h(gGedExportTable);
    h->versionCode = run.versionCode;
    std::strcpy(h->versionText, run.versionCode == GED_VERSION_55 ? "5.5" : "4.0");
    h->withSources = run.withSources ? 1 : 0;
  }

  PathSpec spec = path;
  const std::string target = PathGetFullName(spec);
  run.folder = spec.folder[0] ? spec.folder : ".";
  scope.out.NameBeside(target);
  run.file = scope.out.Create();
  if (run.file == OS_FILE_INVALID) return GED_OUT_NOT_CREATED;

  ProgressOpen(kTextScanning, 0, 1);
  GedOutSelect();
  GedOutWriteHead();
  GedOutWriteIndi();
  GedOutWriteSubmitter();
  GedOutWriteFam();
  if (run.versionCode > GED_VERSION_CONT_MAX) GedOutWriteNotes();
  if (run.withSources) GedOutWriteSources();
  GedOutWriteTrailer();
  if (run.status == GED_OUT_DONE) GedOutFlush();
  if (run.status == GED_OUT_DONE && !OsFileFlush(run.file)) run.status = GED_OUT_DISK_FULL;
  OsFileClose(run.file);
  run.file = OS_FILE_INVALID;
  if (run.status != GED_OUT_DONE) return run.status;
  return scope.out.Place() ? GED_OUT_DONE : GED_OUT_NOT_CREATED;
}
