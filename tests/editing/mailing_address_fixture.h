// A small family file for the mailing-address tests, with the name index (the address list is
// in name order), the previous lists and the editing dialogs, and the steps that drive a dialog.
#pragma once

#include "editing/mailing_address.h"

#include "core/family_file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/edit_dialogs.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/name_index.h"
#include "tools/prev_lists.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The buffer starts as an empty string, so a field that supplies no text reads as "".
inline std::string FieldText(WinHandle dlg, int16_t id) {
  char text[300] = "";
  DlgGetItemText(dlg, id, text, sizeof text);
  return text;
}

class Addresses : public testing::Test {
protected:
  void SetUp() override {
    // The settings block is global and the tests write to it, so it is copied before anything here
    // can change it; TearDown puts it back last.
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    // boldMade_ is set only when the font did not exist yet, so TearDown deletes only a font this
    // fixture made.
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    folder_ = TestFolder();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
    PathSplit(spec_, (folder_ + "/family.kfw").c_str());
    // The file has to be created before it can be opened, and both calls use the path split into
    // spec_ just above. The index is loaded only once the file is open.
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    IndexLoad();
    PrevListInit();
    EditingInstallDialogLogic();
  }
  // Takes things down in roughly the reverse order of SetUp: the index and the record buffers go
  // while the file is still open.
  void TearDown() override {
    DlgLogicRemoveAll();
    IndexFree();
    RecBuffersFree();
    StoreCloseFile();
    gProgramFolder[0] = '\0';
    WinTestReset();
    MsgBoxTestReset(1);
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }

  // Both names are stored before the index is updated, so the person is filed under the full name
  // and not under a blank one.
  static int32_t Person(const char* first, const char* last, int16_t sex = 1) {
    int32_t id = PersonNew(sex);
    Set(REC_PERSON, id, TAG_FIRST_NAME, first);
    Set(REC_PERSON, id, TAG_LAST_NAME, last);
    IndexUpdatePerson(id);
    return id;
  }
  // Reads the whole record, changes one tag and writes it back, so tags set earlier survive. The
  // text is copied because RecSetString is given a writable pointer.
  static void Set(int16_t type, int32_t id, int16_t tag, const std::string& text) {
    MemOwned rec(MemAlloc(100));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    std::string copy = text;
    RecSetString(rec.get(), tag, copy.data());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  // The zeroed buffer is larger than the limit of 255, so the result is terminated, and a tag that
  // is not there gives "".
  static std::string Get(int16_t type, int32_t id, int16_t tag) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    char text[300] = {};
    RecGetString(rec.get(), tag, text, 255);
    return text;
  }
  static std::vector<uint32_t> Entries(MemHandle list) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < IdListGetCount(list); ++i)
      out.push_back(IdListGetAt(list, i));
    return out;
  }

  uint8_t savedSettings_[FS_SIZE];
  std::string folder_;
  PathSpec spec_{};
  uint32_t boldMade_ = 0;
};
