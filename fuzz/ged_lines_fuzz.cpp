// A GEDCOM file as another program (or a damaged disk) hands it over: the mapped line reader
// walks it to the end in each cut form, every line is split, and its value decoded in every
// conversion the import may select. The walk must end, consume the file exactly and keep
// every line and decoded text within its buffer; the UTF-8 test looks at the whole file. Then
// the import's analysis reads the file into its tag map over a new family file, which it must
// leave as it was. Input: the file's bytes.
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/path.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_line_reader.h"
#include "fuzz/fuzz_env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Expect(bool ok) {
  if (!ok) std::abort();
}

void Walk() {
  int32_t offset = 0, size = MapFileSize();
  while (offset < size) {
    char line[MAPFILE_LINE_SIZE + 8];
    std::memset(line, 0x55, sizeof line);
    int32_t used = MapFileReadLine(line, offset);
    Expect(used > 0 && used <= size - offset);
    Expect(std::memchr(line, 0, MAPFILE_LINE_SIZE) != nullptr);
    char tag[MAPFILE_LINE_SIZE];
    int16_t blanks = 0;
    int16_t level = StrSplitGedcomLine(line, tag, &blanks);
    Expect(level >= 0 && level <= 10);
    Expect(std::strlen(line) <= MAPFILE_LINE_MAX && std::strlen(tag) <= MAPFILE_LINE_MAX);
    for (int16_t mode : {CHARSET_FROM_UTF8, CHARSET_FROM_ANSEL, CHARSET_FROM_DOS}) {
      char value[MAPFILE_LINE_SIZE];
      std::strcpy(value, line);
      size_t before = std::strlen(value);
      CharsetConvert(nullptr, mode);
      CharsetConvert(value, CHARSET_APPLY);
      Expect(std::strlen(value) <= before);
    }
    CharsetConvert(nullptr, CHARSET_OFF);
    offset += used;
  }
  Expect(offset == size);
}

int32_t Definitions() {
  int32_t n = 0;
  ListScan(REC_DEFINITION, nullptr, nullptr, &n, nullptr, nullptr, nullptr);
  return n;
}

// The analysis over the family file made at start, opened for this input only (so nothing
// stays allocated between inputs).
void Analyze(const std::string& path, size_t size) {
  PathSpec family;
  PathSplit(family, (FuzzSetUp() + "/family.kfw").c_str());
  Expect(StoreOpenFile(family, 1) == 0 && RecBuffersAlloc() == 0);
  FieldCatalogueBuild();
  int32_t definitions = Definitions();
  PathSpec spec;
  PathSplit(spec, path.c_str());
  Expect(GedInOpen(spec) == 0);
  int16_t rc = GedInAnalyze();
  Expect(rc == 0 || rc == GED_MSG_NOT_GEDCOM);
  GedImportState st{};
  Expect(GedInGetState(&st) && st.fileSize == static_cast<int32_t>(size));
  GedInClose();
  CharsetConvert(nullptr, CHARSET_OFF);
  Expect(Definitions() == definitions);
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PathSpec family;
  PathSplit(family, (FuzzSetUp() + "/family.kfw").c_str());
  Expect(StoreNewFamilyFile(family, 1) == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  static const std::string path = FuzzSetUp() + "/lines.ged";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  Expect(MapFileOpen(path.c_str()) == 1);
  Expect(MapFileSize() == static_cast<int32_t>(size));
  int16_t utf8 = MapFileTextIsUtf8();
  Expect(utf8 == 0 || utf8 == 1);
  for (int16_t cut : {MAPFILE_CUT_BYTES, MAPFILE_CUT_UTF8, MAPFILE_CUT_ANSEL}) {
    MapFileSetCut(cut);
    Walk();
  }
  MapFileClose();

  Analyze(path, size);
  return 0;
}
