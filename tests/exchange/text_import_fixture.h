// A new family file and a folder for the text files the import tests write, with the readers
// the tests need: the records and fields as the import sees them, people by name.
#pragma once

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "exchange/text_import.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/progress.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Gives each import test a new, open family file in a test folder and takes the global state down
// again afterwards. A test hands raw bytes to Read, which puts them on disk through Write and
// parses them into the shared gTextImport; Records then turns that into rows of strings. Ids and
// Str look at the stored side, at the record numbers in use and the text under one tag.
class TextImportTest : public testing::Test {
protected:
  std::string folder;

  void SetUp() override {
    WinTestReset();
    folder = TestFolder();
    PathSpec family;
    PathSplit(family, (folder + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(family, 1), 0);
    ASSERT_EQ(StoreOpenFile(family, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
  }
  void TearDown() override {
    TextInFree(gTextImport);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    ProgressClose();
    WinTestReset();
  }

  std::string Write(const std::string& bytes, const std::string& name = "in.txt") {
    std::string path = folder + "/" + name;
    // Binary mode keeps CR, LF and NUL bytes exactly as the test gave them.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  int16_t Read(const std::string& bytes, const std::string& name = "in.txt") {
    PathSpec spec;
    PathSplit(spec, Write(bytes, name).c_str());
    return TextInReadFile(spec, gTextImport);
  }
  // Every record's fields up to the largest field count.
  static std::vector<std::vector<std::string>> Records(const TextImportFile& f) {
    std::vector<std::vector<std::string>> out;
    char text[1000];
    for (int32_t r = 0; r < f.recordCount; ++r) {
      out.emplace_back();
      // A record with fewer fields gets empty strings, so all rows are equally wide: "Ann" beside
      // a line of three fields reads {"Ann", "", ""}.
      for (int16_t c = 0; c < f.largestFieldCount; ++c) {
        TextInGetField(f, r, c, text, 999);
        out.back().push_back(text);
      }
    }
    return out;
  }
  static std::vector<int32_t> Ids(int16_t type) {
    std::vector<int32_t> ids;
    int32_t last = 0;
    ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    // Numbers without a record are passed over, so the result is ascending but may have gaps.
    for (int32_t id = 1; id <= last; ++id)
      if (ListRecordExists(type, id)) ids.push_back(id);
    return ids;
  }
  static std::string Str(MemHandle rec, int16_t tag) {
    char text[REC_MAX_LENGTH + 1] = "";
    RecGetString(rec, tag, text, 0);
    return text;
  }
};
