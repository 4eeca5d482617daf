// Settings block: defaults, checksum, loading and saving.
#include "core/settings_block.h"

#include "core/call_trace.h"
#include "core/store.h"
#include "platform/os_system.h"
#include "platform/resource.h"
#include "platform/win_types.h"

#include <cstring>
#include <string>

uint8_t gFileSettings[FS_SIZE];

namespace {

// Every default that is not zero, as {offset, width in bytes, value}.
struct SettingsDefault {
  int16_t offset;
  int8_t width;
  int32_t value;
};

constexpr SettingsDefault kSettingsDefaults[] = {
    {0, 2, FS_VERSION},
    {96, 2, 1},
    {98, 2, 115},
    {100, 2, 96},
    {104, 2, 1},
    {116, 2, 63},
    {118, 2, 24},
    // calendar options
    {150, 2, 10},
    {152, 2, 1},
    {154, 2, 2},
    // date feasibility: all eleven checks on, then the ages
    {162, 2, 0x07FF},
    {164, 2, 110},
    {166, 2, 12},
    {168, 2, 12},
    {170, 2, 70},
    {172, 2, 110},
    // calendar options of the start-up list
    {176, 2, 10},
    {178, 2, 1},
    {184, 2, 1},
    {188, 4, 1}, // home family
    {210, 2, 11},
    {212, 4, 1},
    {216, 4, 1},
    {220, 4, 1},
    {232, 2, 1},
    {808, 4, 1},
    {812, 4, 1},
    {820, 4, -1},
    {880, 4, 1},
    {892, 4, 1},
    {956, 4, 1},
    // GEDCOM export options
    {970, 2, 2},
    {976, 2, 1},
    {978, 2, 4},
    // name index dialog options
    {988, 2, 100},
    {990, 2, 100},
    {992, 2, 90},
    {994, 2, 150},
    {996, 2, 300},
    {1004, 2, 0x100A},
    {1006, 2, 0x100B},
    {1008, 2, 0x200A},
    {1016, 4, 1},
    {1048, 2, 1},
    {1050, 2, 1},
    {1054, 2, 3},
    {1172, 4, 1},
    {1190, 2, 1},
    {1590, 2, 10},
    {1722, 2, 10},
    {1854, 2, 10},
    {2708, 2, 103},
};

void SettingsPut(int32_t offset, int width, int32_t value) {
  if (width == 2) {
    int16_t v = static_cast<int16_t>(value);
    std::memcpy(gFileSettings + offset, &v, 2);
  } else {
    std::memcpy(gFileSettings + offset, &value, 4);
  }
}

// A text field from the string table, cut to its field's size.
void SettingsLoadText(int32_t offset, int32_t size, uint16_t stringId) {
  std::string s;
  ResGetString(stringId, s);
  size_t n = std::min<size_t>(s.size(), static_cast<size_t>(size - 1));
  std::memcpy(gFileSettings + offset, s.data(), n);
  gFileSettings[offset + n] = 0;
}

} // namespace

int16_t SettingsGetShort(int32_t offset) {
  int16_t v;
  std::memcpy(&v, gFileSettings + offset, 2);
  return v;
}

void SettingsSetShort(int32_t offset, int16_t value) {
  SettingsPut(offset, 2, value);
}

int32_t SettingsGetLong(int32_t offset) {
  int32_t v;
  std::memcpy(&v, gFileSettings + offset, 4);
  return v;
}

void SettingsSetLong(int32_t offset, int32_t value) {
  SettingsPut(offset, 4, value);
}

char* SettingsText(int32_t offset) {
  return reinterpret_cast<char*>(gFileSettings + offset);
}

void StoreResetSettings() {
  std::memset(gFileSettings, 0, sizeof gFileSettings);
  for (const SettingsDefault& d : kSettingsDefaults)
    SettingsPut(d.offset, d.width, d.value);
  SettingsLoadText(FS_OFF_DIVIDER, 51, 1101);
  SettingsLoadText(FS_OFF_BYLINE, 53, 1104);
}

int16_t StoreSettingsChecksum() {
  uint16_t sum = static_cast<uint16_t>(SettingsGetShort(FS_OFF_VERSION) + FS_SIZE);
  for (int32_t i = 4; i < FS_SIZE; ++i)
    sum = static_cast<uint16_t>(sum + static_cast<int8_t>(gFileSettings[i]));
  return static_cast<int16_t>(sum);
}

int16_t StoreSaveSettings() {
  TraceCall("StoreSaveSettings");
  SettingsSetShort(FS_OFF_CHECKSUM, StoreSettingsChecksum());
  return StorePutBlob(BLOB_SETTINGS, gFileSettings, FS_SIZE) == 0 ? 0 : 1;
}

void StoreLoadSettings() {
  TraceCall("StoreLoadSettings");
  int32_t size = 0;
  if (!OsKeyIsDown(VK_SHIFT) && StoreGetBlobSize(BLOB_SETTINGS, size) == 0 && size == FS_SIZE &&
      StoreGetBlob(BLOB_SETTINGS, gFileSettings, FS_SIZE) == 0 &&
      SettingsGetShort(FS_OFF_CHECKSUM) == StoreSettingsChecksum())
    return;
  StoreResetSettings();
}
