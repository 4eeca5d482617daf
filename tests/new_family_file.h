// A new, empty family file family.kfw in a test's folder, made the program's open file as
// File New leaves it: record buffers, the default settings and the field catalogue ready.
#pragma once

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/path.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/store.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// `shownName` is the file's name as the program shows it (nullptr leaves it as it was). Call
// it through ASSERT_NO_FATAL_FAILURE, so a file that cannot be made ends the test's set-up.
inline void OpenNewFamilyFile(const std::string& folder, const char* shownName = "family") {
  PathSpec spec;
  PathSplit(spec, (folder + "/family.kfw").c_str());
  ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
  ASSERT_EQ(StoreOpenFile(spec, 1), 0);
  gFamilyFilePath = spec;
  if (shownName) std::snprintf(gFamilyFileName, sizeof gFamilyFileName, "%s", shownName);
  ASSERT_EQ(RecBuffersAlloc(), 0);
  StoreResetSettings();
  FieldCatalogueBuild();
}
