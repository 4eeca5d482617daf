// The DOS family's settings file: the options, the home family, the settings text, the
// child-status names, the user-defined fields (made definitions of this program) and the
// image folders, taken into the open family file.
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/mailing_address.h"
#include "editing/sources.h"
#include "exchange/legacy_convert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// Offsets inside the settings block (after the file's 25-byte header).
enum : int32_t {
  RCX_FORMAT = 0,
  RCX_OPTIONS = 2, // four bytes
  RCX_HOME_FAMILY = 317,
  RCX_CITE_SOURCE = 325,
  RCX_TEXT = 526,
  RCX_CHILD_STATUS = 725,  // seven names of 16 bytes
  RCX_IMAGE_FOLDERS = 971, // three texts of 100 bytes
};
// These are full field widths, and a text may fill one without a NUL. The seven status names end
// at 725 + 7 * 16 = 837, where the first user field name begins.
constexpr int32_t kChildStatusSize = 16, kImageFolderSize = 100;
constexpr int32_t kNameSize = 13, kAbbrevSize = 6, kTagSize = 5;
constexpr int16_t kImageFoldersItem = 21; // the image folders: a value list of the settings

// The settings' option bytes and the settings-block fields they switch on.
constexpr int32_t kOptionOffsets[4] = {FS_OFF_NAME_INITIAL_CAPS, FS_OFF_NAME_UPPER_SURNAME,
                                       FS_OFF_ADDRESS_INITIAL_CAPS, FS_OFF_ADDRESS_UPPERCASE};

// A user field: its kind, the slot it fills and where its texts are (-1: none).
struct UserField {
  int16_t kind;
  int16_t slot; // 0 the user event, 1-2 the user facts, 3-4 the user notes
  // A user note has no abbreviation in the block, so its definition gets a short name cut from its
  // name.
  int32_t name, abbreviation, tag;
};
// A name is followed directly by its abbreviation and the next name: 837 + 13 = 850, 850 + 6 =
// 856. The tags stand apart, 5 bytes each from 942.
constexpr UserField kUserFields[] = {
    {DEF_EVENT, 0, 837, 850, 942}, {DEF_FACT, 1, 856, 869, 947}, {DEF_FACT, 2, 875, 888, 952},
    {DEF_NOTE, 3, 894, -1, 957},   {DEF_NOTE, 4, 907, -1, 962},
};

// Does not check the offset against the block, so callers must keep offset + width within its 1576
// bytes.
std::string Text(const uint8_t* block, int32_t offset, int32_t width) {
  auto* p = reinterpret_cast<const char*>(block + offset);
  std::string s(p, strnlen(p, static_cast<size_t>(width)));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.pop_back();
  return s;
}

void NameChildStatus(int16_t status, const std::string& name) {
  int16_t id = static_cast<int16_t>(FIELD_CHILD_STATUS_BASE + status);
  // An empty DOS name leaves the definition's present name alone. The record is read into the
  // shared gDefRec, whose earlier content is lost.
  if (name.empty() || ListReadRecord(REC_DEFINITION, gDefRec, id) != 0) return;
  std::string copy = name;
  RecSetString(gDefRec, DEF_TAG_NAME, copy.data());
  ListWriteRecord(REC_DEFINITION, gDefRec);
}

} // namespace

int16_t LegacyMakeDefinition(int16_t kind, const char* name, const char* abbreviation,
                             const char* tag) {
  if (!name || !name[0]) return 0;
  // A definition found by name is answered as it stands: its short names and tag are not replaced
  // by the DOS ones.
  if (int16_t found = FieldFindByName(&kind, name)) return found;
  int16_t id = DefCreate(kind);
  MemOwned rec(MemAlloc(512));
  // The created record is read back first, so that whatever else it holds is kept when the names
  // are put in and it is written again.
  if (!id || !rec || ListReadRecord(REC_DEFINITION, rec.get(), id) != 0) return 0;
  std::string text = name;
  RecSetString(rec.get(), DEF_TAG_NAME, text.data());
  if (abbreviation && abbreviation[0]) {
    // The other three short forms come from the first two letters: "Grad" gives "Gr" for the date,
    // "Grp" for the place and "Grm" for the memo. With no abbreviation only the short name is set,
    // "Gradu" for "Graduation".
    std::string shortName = abbreviation, two = shortName.substr(0, 2);
    std::string place = two + "p", memo = two + "m";
    RecSetString(rec.get(), DEF_TAG_SHORT_NAME, shortName.data());
    RecSetString(rec.get(), DEF_TAG_DATE_ABBREV, two.data());
    RecSetString(rec.get(), DEF_TAG_PLACE_ABBREV, place.data());
    RecSetString(rec.get(), DEF_TAG_MEMO_ABBREV, memo.data());
  } else {
    std::string shortName = text.substr(0, 5);
    RecSetString(rec.get(), DEF_TAG_SHORT_NAME, shortName.data());
  }
  std::string gedcom = tag ? tag : "";
  RecSetString(rec.get(), DEF_TAG_GEDCOM, gedcom.data());
  if (ListWriteRecord(REC_DEFINITION, rec.get()) != 0) return 0;
  // The catalogue is rebuilt so that the new definition is known before the next name is looked
  // up.
  FieldCatalogueBuild();
  return id;
}

// Reads the whole block and checks its format before changing any setting, so an error code means
// the open family file is as it was. After that there is no failure: values out of range or empty
// are passed over one by one.
int16_t LegacyReadSettings(const PathSpec& rcx, LegacySlots& slots) {
  PathSpec spec = rcx;
  FileHandle f = rcx.name[0] ? FileOpen(spec, 1) : FILE_INVALID;
  if (f == FILE_INVALID) return LEGACY_MSG_NOT_FAMILY_FOLDER;
  std::array<uint8_t, LEGACY_RCX_BLOCK> block{};
  int32_t got = FileReadAt(f, LEGACY_RCX_HEADER, block.data(), LEGACY_RCX_BLOCK);
  FileClose(f);
  // The file must hold at least 25 + 1576 = 1601 bytes; a partial block is refused.
  if (got != LEGACY_RCX_BLOCK) return LEGACY_MSG_NOT_FAMILY_FOLDER;
  if ((block[RCX_FORMAT] | block[RCX_FORMAT + 1] << 8) != LEGACY_RCX_FORMAT)
    return LEGACY_MSG_INVALID_FORMAT;

  auto u32 = [&](int32_t at) {
    // The top byte is made unsigned before its shift, since a byte of 0x80 or more moved up by 24
    // does not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(block[at]) | block[at + 1] << 8 |
                                block[at + 2] << 16 | static_cast<uint32_t>(block[at + 3]) << 24);
  };
  int32_t home = u32(RCX_HOME_FAMILY);
  if (home >= 1 && home <= LEGACY_MAX_RECORD) SettingsSetHomeFamily(home);
  auto source = static_cast<int16_t>(block[RCX_CITE_SOURCE] | block[RCX_CITE_SOURCE + 1] << 8);
  // A stored number of 0x8000 or more turns negative in 16 bits and is ignored like 0.
  if (source > 0) SourceRememberCitation(source);
  // Options are only switched on; a zero byte leaves the present setting unchanged.
  for (int i = 0; i < 4; ++i)
    if (block[RCX_OPTIONS + i]) SettingsSetLong(kOptionOffsets[i], 1);
  std::string text = Text(block.data(), RCX_TEXT, RCX_CHILD_STATUS - RCX_TEXT);
  char* settingsText = SettingsText(FS_OFF_DIVIDER);
  // The area is cleared first so that no tail of a longer old text remains, and the copy stops one
  // byte short to keep a closing NUL.
  std::memset(settingsText, 0, FS_OFF_BYLINE - FS_OFF_DIVIDER);
  std::memcpy(settingsText, text.data(),
              std::min<size_t>(text.size(), FS_OFF_BYLINE - FS_OFF_DIVIDER - 1));

  for (int16_t k = 0; k < 7; ++k)
    NameChildStatus(static_cast<int16_t>(k + 1),
                    Text(block.data(), RCX_CHILD_STATUS + kChildStatusSize * k, kChildStatusSize));
  FieldCatalogueBuild();

  // Indexed by the slot number of the user field. Element 0 of the events, facts and notes is not
  // touched here, and a slot whose definition could not be made keeps the caller's value, so the
  // caller must fill slots beforehand.
  int16_t* targets[5] = {&slots.events[1], &slots.facts[1], &slots.facts[2], &slots.notes[1],
                         &slots.notes[2]};
  for (const UserField& u : kUserFields) {
    std::string name = Text(block.data(), u.name, kNameSize);
    if (name.empty())
      name = LegacyTextPiece(static_cast<int16_t>(LEGACY_TEXT_USER_FIELDS + u.slot));
    std::string abbreviation =
        u.abbreviation >= 0 ? Text(block.data(), u.abbreviation, kAbbrevSize) : "";
    std::string tag = Text(block.data(), u.tag, kTagSize);
    int16_t id = LegacyMakeDefinition(
        u.kind, name.c_str(), u.abbreviation >= 0 ? abbreviation.c_str() : nullptr, tag.c_str());
    if (id > 0) {
      // Both flags are set for a reused definition as well as for a new one.
      ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
      ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
      *targets[u.slot] = id;
    }
  }

  MemOwned folders(ValueListNew());
  for (int32_t k = 0; k < 3 && folders; ++k) {
    std::string folder =
        Text(block.data(), RCX_IMAGE_FOLDERS + kImageFolderSize * k, kImageFolderSize);
    // Empty folders are skipped, so the later ones move up; with none at all nothing is stored and
    // the present list stays.
    if (!folder.empty()) ValueListInsert(folders.get(), -1, 0, folder.c_str());
  }
  if (folders && ValueListCount(folders.get()) > 0)
    ValueListStore(kImageFoldersItem, REC_SETTING, folders.get(), VALUE_LIST_IN_TEXT);
  return 0;
}
