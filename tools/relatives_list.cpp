// The Relatives list: the people with a relationship code, grouped by relationship in the
// order parents, siblings, cousins, ..., each group's title the relationship's words.
#include "tools/relationships.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "tools/id_list.h"
#include "tools/shared_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t PROGRESS_EVERY = 20;
constexpr int16_t MARK_BIT = 1;

// A class's switch and its count; the counted value must not pass the count's limit.
bool Takes(int32_t on, uint8_t limit, int32_t counted) {
  return on > 0 && (limit == REL_NO_LIMIT || counted <= limit);
}

} // namespace

RelListOptions RelGetListOptions() {
  RelListOptions options;
  std::memcpy(&options, gFileSettings + FS_OFF_REL_LIST_OPTIONS, sizeof options);
  return options;
}

void RelSetListOptions(const RelListOptions& options) {
  std::memcpy(gFileSettings + FS_OFF_REL_LIST_OPTIONS, &options, sizeof options);
}

void RelOptionsMax(RelListOptions& o) {
  o.livingOnly = 0;
  o.half = 1;
  o.parents = o.auntsUncles = o.fullCousins = o.removedCousins = o.removedCousinsDown = 1;
  o.nephewsNieces = o.children = o.siblings = 1;
  std::memset(o.counts, REL_NO_LIMIT, sizeof o.counts);
  o.zero = 0;
}

void RelOptionsMin(RelListOptions& o) {
  o.livingOnly = 1;
  o.half = 0;
  std::memset(o.counts, 1, sizeof o.counts);
  o.zero = 0;
}

int16_t RelListKey(int32_t code, int16_t sex, char* out, const RelListOptions& o) {
  out[0] = 0;
  const auto c = static_cast<uint32_t>(code);
  int32_t kind = RelCodeKind(c);
  const bool half = kind > REL_HALF;
  if (half) kind -= REL_HALF;
  if (half && o.half <= 0) return 0;
  const int32_t down = RelCodeDown(c), cousin = RelCodeCousin(c), up = RelCodeUp(c);
  int16_t group = 0;
  int32_t generation = 0, third = 0;
  bool taken = false;
  switch (kind) {
  case REL_ANCESTOR:
    group = up == 1 ? 1 : 5;
    generation = up > 1 ? up : 0;
    taken = Takes(o.parents, o.counts[REL_COUNT_PARENTS], up);
    break;
  case REL_DESCENDANT:
    group = 7;
    generation = down;
    taken = Takes(o.children, o.counts[REL_COUNT_CHILDREN], down + 1);
    break;
  case REL_RELATIVE:
    if (cousin > 0 && down > 0) {
      group = 9, generation = cousin, third = down;
      taken = Takes(o.removedCousinsDown, o.counts[REL_COUNT_REMOVED_COUSINS_DOWN], down);
    } else if (cousin > 0 && up > 0) {
      group = 4, generation = cousin, third = up;
      taken = Takes(o.removedCousins, o.counts[REL_COUNT_REMOVED_COUSINS], up);
    } else if (cousin > 0) {
      group = 3, generation = cousin;
      taken = Takes(o.fullCousins, o.counts[REL_COUNT_FULL_COUSINS], cousin);
    } else if (up > 0) {
      group = 6, generation = up;
      taken = Takes(o.auntsUncles, o.counts[REL_COUNT_AUNTS_UNCLES], up);
    } else if (down > 0) {
      group = 8, generation = down;
      taken = Takes(o.nephewsNieces, o.counts[REL_COUNT_NEPHEWS_NIECES], down);
    } else {
      group = 2;
      taken = o.siblings > 0;
    }
    break;
  default: return 0;
  }
  if (!taken) return 0;
  const bool isCousin = group == 3 || group == 4 || group == 9;
  const int16_t wordSex = isCousin ? 1 : sex;
  char words[REL_TEXT_SIZE];
  RelFormatCode(code, wordSex, words);
  if (half) group = static_cast<int16_t>(group + REL_HALF);
  std::snprintf(out, REL_KEY_SIZE, "%02X%02X%02X%s@%s", group & 0xFF, generation & 0xFF,
                third & 0xFF, wordSex == 2 ? "02 " : "01 ", words);
  return group;
}

MemHandle RelBuildRelativesList(const RelListOptions& options, int16_t markedOnly) {
  MemOwned texts(IdListCreateTextBlock());
  if (!texts) return 0;
  std::vector<int32_t> members;
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(64));
  if (!rec) return 0;
  ProgressOpen(PROGRESS_CREATING_LIST, last, 1);
  std::vector<std::string> keys;
  for (int32_t id = 1; id <= last; ++id) {
    if (id % PROGRESS_EVERY == 0 && ProgressStep(id)) {
      ProgressClose();
      return 0;
    }
    if (markedOnly && !ListTestFlag(REC_PERSON, id, MARK_BIT)) continue;
    if (ListReadRecord(REC_PERSON, rec.get(), id) != 0) continue;
    int32_t code = 0;
    int16_t sex = 0;
    RecGetLong(rec.get(), TAG_RELATIONSHIP, &code);
    RecGetShort(rec.get(), TAG_SEX, &sex);
    if (code == 0) continue;
    char key[REL_KEY_SIZE];
    if (!RelListKey(code, sex, key, options)) continue;
    if (options.livingOnly > 0 && PersonIsDeceased(id)) continue;
    int32_t number = 0;
    if (IdListAddText(texts.get(), key, &number) < 0) {
      ProgressClose();
      return 0;
    }
    keys.emplace_back(key);
    members.push_back(id);
  }
  ProgressClose();
  // The texts' numbers are final only now: every group is numbered by its title's place.
  int32_t groupCount = 0;
  {
    MemLocked<int32_t> head(texts.get());
    groupCount = head.get()[1];
  }
  std::vector<std::vector<int32_t>> groups(static_cast<size_t>(groupCount) + 1);
  for (size_t i = 0; i < members.size(); ++i) {
    int32_t number = 0;
    IdListAddText(texts.get(), keys[i].c_str(), &number);
    if (number >= 1 && number <= groupCount)
      groups[static_cast<size_t>(number)].push_back(members[i]);
  }
  MemHandle list = IdListCreate(static_cast<int32_t>(members.size()) + groupCount);
  if (!list) return 0;
  for (int32_t n = 1; n <= groupCount; ++n) {
    const auto& group = groups[static_cast<size_t>(n)];
    bool ok = IdListAppend(list, IDLIST_GROUP | static_cast<uint32_t>(n)) >= 0;
    // Members go in as if each had been put right after its header: the last found first.
    for (auto it = group.rbegin(); ok && it != group.rend(); ++it)
      ok = IdListAppend(list, IDLIST_PERSON | static_cast<uint32_t>(*it)) >= 0;
    if (!ok) {
      IdListFree(list);
      return 0;
    }
  }
  IdListStripTextKeys(texts.get());
  MemLocked<IdListHeader> header(list);
  header->listKind = IDLIST_KIND_RELATIVES;
  header->familyFlag = 0;
  header->param = RelReference();
  header->textBlock = texts.release();
  return list;
}
