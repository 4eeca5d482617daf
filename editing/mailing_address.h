// Mailing addresses: the block of a name line, three address lines, phone, fax, e-mail and web
// page (text tags 82 to 89) of a person or family. The Mailing Address dialog (216) edits the
// blocks of a couple and its partners; the Mailing Addresses dialog (172) lists everybody, or
// the marked people, with the chosen data as previous list 4, whose window's Report... opens
// the Mailing Address Report (220, reports/address_report).
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// Settings offsets in the family file's block.
constexpr int32_t FS_OFF_ADDRESS_INITIAL_CAPS = 16; // i32: dialog 216's "Initial Caps"
constexpr int32_t FS_OFF_ADDRESS_UPPERCASE = 20;    // i32: dialog 216's "UPPERCASE"
constexpr int32_t FS_OFF_ADDRESS_MARKED = 868;      // i32: dialog 172's marked only
constexpr int32_t FS_OFF_ADDRESS_CHOICE = 872;      // i16: dialog 172's data to look for
constexpr int32_t FS_OFF_ADDRESS_REPORT = 3248;     // 84 bytes: AddressReportSettings

constexpr int16_t ADDRESS_FIRST_TAG = 82, ADDRESS_LAST_TAG = 89;
constexpr int16_t ADDRESS_FIELDS = 8;
constexpr int16_t ADDRESS_TEXT_MAX = 255;
constexpr int16_t ADDRESS_TAG_EMAIL = 88, ADDRESS_TAG_WEB = 89;
constexpr int16_t ADDRESS_PREV_LIST = 4;
constexpr int16_t ADDRESS_LIST_KIND = 124; // also the report kind
constexpr uint32_t ADDRESS_FAMILY_BIT = 0x80000000u;

// The choices of menu 202: which data a record must have to be listed.
enum : int16_t {
  ADDRESS_ANY = 0,
  ADDRESS_MAILING = 1,
  ADDRESS_PHONE = 2,
  ADDRESS_FAX = 3,
  ADDRESS_EMAIL = 4,
  ADDRESS_WEB = 5,
};

// One tab of dialog 216: the record, its kind (REC_FAMILY or REC_PERSON), whether its texts
// changed, and a working record holding tags 82 to 89.
struct AddressEntry {
  int32_t recordId = 0;
  int16_t recordKind = 0;
  int16_t changed = 0;
  MemHandle work = 0;
};

// 1 when the record has any address text; copies them into the entry's working record. A
// record without any gets its name line from the couple's or the person's full name.
int16_t AddressLoad(AddressEntry& entry);
// Fills controls firstCtl .. firstCtl + 7 from the working record; answers the first that
// stays empty (firstCtl when none does).
int16_t AddressShow(WinHandle hDlg, int16_t firstCtl, const AddressEntry& entry);
void AddressStore(WinHandle hDlg, int16_t firstCtl, AddressEntry& entry);
// Writes a changed entry's texts into its record (empty texts delete their tags); with
// upperCase the texts are upper-cased as names are, except the e-mail and web addresses.
void AddressSave(const AddressEntry& entry, bool upperCase);
// The entry's non-empty lines on the clipboard, each after a line break.
void AddressCopy(const AddressEntry& entry);
// Whether a loaded record has the chosen data (the name line alone does not count).
int16_t AddressHasField(MemHandle rec, int16_t choice);
// The list of people and families with the data chosen in the settings (marked people only
// when asked), in name order; 0 after message 14 when none has it, or when cancelled.
MemHandle AddressBuildList();

int16_t MailingAddressDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
int16_t MailingAddressesDlgLogic(WinHandle hDlg, int16_t code);
