// The family card's element pop-ups: what a press on an element's pop-up zone (or a right
// press) offers, and what the choice does. Commands that other modules carry out are sent to
// the frame; a family chosen here is shown on the card with a history entry.
#include "shell/card_menus.h"

#include "media/image_items.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/res_strings.h"
#include "core/services/layouts.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/card_pick_lists.h"
#include "shell/dispatch_internal.h"
#include "shell/frame.h"
#include "shell/nav_history.h"
#include "shell/nav_menus.h"
#include "ui/dialog_shell.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <algorithm>

namespace {

// Opens the pop-up belonging to a card element and carries out what was chosen. CardRunElementMenu
// selects the list by element id; an answer is either a family, which is built into the caller's
// couple or sent to the frame, or a command for the frame. The child menus can also change the
// family record itself, working through the shared buffer gFamilyRec and rebuilding the couple
// after the write so that the card shows the stored state.
constexpr int16_t CMD_DEFINE_VIEWS = 155;
constexpr int16_t CMD_CHILD_STATUS_OPTIONS = 165;
constexpr int16_t CMD_EDIT_CHILDREN = 201;
constexpr int16_t CMD_NEW_MALE_CHILD = 403;
constexpr int16_t CMD_NEW_FEMALE_CHILD = 404;
constexpr int16_t CMD_EXISTING_MALE_CHILD = 413;
constexpr int16_t CMD_EXISTING_FEMALE_CHILD = 414;
constexpr int16_t ID_VIEW_BUTTON = 72;
constexpr int16_t STR_DEFINE_VIEWS = 1532;
constexpr int16_t VIEW_NAMES_MAX = 2000;
constexpr int32_t VIEW_NAME_SIZE = 256;

// A command of 0 is dropped, so a pick list's answer can be passed on without a test.
// WinSendMessage returns only after the frame has handled the command.
void SendToFrame(int16_t command, int32_t argument) {
  if (gFrameWnd && command)
    WinSendMessage(gFrameWnd, WM_COMMAND, static_cast<WParam>(command), argument);
}

// Zero or a negative family means that nothing was chosen, and the card stays as it is.
void ShowFamily(CardCouple* couple, int32_t family) {
  if (family > 0) CardBuildCouple(couple, family, 1);
}

// The family chosen from a history or the Recalls is shown by the frame, then remembered.
void GoFamily(int32_t family) {
  if (family <= 0) return;
  SendToFrame(CMD_GO_FAMILY, family);
  NavPushFamily(family);
}

// The "no children" mark is stored in the first child's link, so writing it replaces whatever that
// link held. The caller must make sure that the family has no children.
void ToggleNoChildren(CardCouple* couple) {
  int32_t family = couple->familyId;
  if (family < 1 || ListReadRecord(REC_FAMILY, gFamilyRec, family) != 0) return;
  uint32_t first = couple->noChildren ? 0 : LINK_NO_CHILDREN;
  RecSetLong(gFamilyRec, TAG_CHILDREN, static_cast<int32_t>(first));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  CardBuildCouple(couple, family, 1);
}

void AddChildMenu(CardCouple* couple) {
  switch (PickListAddChild(couple->childCount, couple->noChildren)) {
  case 1: SendToFrame(CMD_NEW_MALE_CHILD, 0); break;
  case 2: SendToFrame(CMD_NEW_FEMALE_CHILD, 0); break;
  case 4: SendToFrame(CMD_EXISTING_MALE_CHILD, 0); break;
  case 5: SendToFrame(CMD_EXISTING_FEMALE_CHILD, 0); break;
  case 7:
    // With children present the toggle would overwrite the first child's link.
    if (couple->childCount == 0) ToggleNoChildren(couple);
    break;
  default: break;
  }
}

// A right press on a child: its status in this family.
void ChildStatusMenu(CardCouple* couple, int16_t slot) {
  int32_t family = couple->familyId;
  if (family < 1 || ListReadRecord(REC_FAMILY, gFamilyRec, family) != 0) return;
  int32_t stored = 0;
  // Children sit under consecutive tags, so slot 2 is read from TAG_CHILDREN + 2.
  auto tag = static_cast<int16_t>(TAG_CHILDREN + slot);
  RecGetLong(gFamilyRec, tag, &stored);
  auto link = static_cast<ChildLink>(stored);
  if (!LinkChildPresent(link, slot)) return;
  int16_t status = 0;
  // The split takes the status out and leaves the person's id in link; an id of 0 means there is
  // nobody to give a status to.
  LinkSplitChild(&link, nullptr, &status);
  if (link == 0) return;
  int16_t chosen = PickListChildStatus(status);
  // A negative answer is no choice, 0 to 14 are statuses to store, and 16 and 17 lead to other
  // commands. The remaining values change nothing.
  if (chosen < 0) return;
  if (chosen == 16) return SendToFrame(CMD_CHILD_STATUS_OPTIONS, 0);
  if (chosen == 17) return SendToFrame(CMD_EDIT_CHILDREN, 0);
  if (chosen > 14) return;
  // The record is read again: the pick list may have read others into the buffer.
  if (ListReadRecord(REC_FAMILY, gFamilyRec, family) != 0) return;
  RecGetLong(gFamilyRec, tag, &stored);
  // Keep the direct-line mark; the status is replaced, None included.
  auto kept = static_cast<ChildLink>(static_cast<uint32_t>(stored) & 0x0FFFFFFFu);
  // The mask has cleared the top four bits, turning 0x30000005 into 0x00000005, so none of their
  // old contents mix with the status joined here.
  LinkJoinChild(&kept, nullptr, &chosen);
  RecSetLong(gFamilyRec, tag, static_cast<int32_t>(kept));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  CardBuildCouple(couple, family, 1);
}

// Gives the person id of a child, or 0 for a slot outside the couple's children. The split works
// on a local copy, so the link in couple keeps its status.
int32_t ChildPerson(const CardCouple* couple, int16_t slot) {
  if (slot < 0 || slot >= couple->childCount) return 0;
  ChildLink link = couple->children[slot];
  LinkSplitChild(&link, nullptr, nullptr);
  return static_cast<int32_t>(link);
}

} // namespace

// The command matters for child buttons only, where 670 opens the status list; other elements show
// the same pop-up for both presses.
int16_t CardRunElementMenu(int16_t command, int16_t id, CardCouple* couple) {
  if (!couple) return 0;
  // Read before a list opens, so that a key released while choosing does not alter which list was
  // meant.
  bool shift = OsKeyIsDown(VK_SHIFT);
  switch (id) {
  case 10:
  case 30: {
    int32_t partner = id == 10 ? couple->husband : couple->wife;
    int32_t other = id == 10 ? couple->wife : couple->husband;
    if (!partner) return 0;
    // Shift offers the partner's siblings in place of the partner's own families. The second
    // argument tells the list whether the other partner is present.
    ShowFamily(couple, shift ? PickListSibling(partner, 1)
                             : PickListSpouseFamily(partner, other ? 1 : 0, couple->familyId));
    return 0;
  }
  case 12: ShowFamily(couple, PickListSibling(couple->husbandFather, 1)); return 0;
  case 14: ShowFamily(couple, PickListSibling(couple->husbandMother, 1)); return 0;
  case 32: ShowFamily(couple, PickListSibling(couple->wifeFather, 1)); return 0;
  case 34: ShowFamily(couple, PickListSibling(couple->wifeMother, 1)); return 0;
  case 18: ShowFamily(couple, PickListSibling(couple->husband, 1)); return 0;
  case 38: ShowFamily(couple, PickListSibling(couple->wife, 1)); return 0;
  case 16:
    ShowFamily(couple,
               PickListParentFamily(couple->husband, couple->husbandParents, couple->familyId));
    return 0;
  case 36:
    ShowFamily(couple, PickListParentFamily(couple->wife, couple->wifeParents, couple->familyId));
    return 0;
  case 19:
  // An answer of 0 sends nothing.
  case 39: SendToFrame(PickListAddRelative(id, couple), 0); return 0;
  case CARD_ID_ADD_CHILD: AddChildMenu(couple); return 0;
  case ID_VIEW_BUTTON: {
    // The comma expression sends the command and then yields the 0 to return.
    if (shift) return SendToFrame(CMD_DEFINE_VIEWS, 0), 0;
    int16_t position = CardViewMenu();
    if (position >= 0) SendToFrame(CMD_SET_VIEW, position);
    if (position == -1) SendToFrame(CMD_DEFINE_VIEWS, 0);
    return 0;
  }
  case CARD_ID_RECALLS: GoFamily(NavShowRecallsMenu(couple->familyId)); return 0;
  case CARD_ID_BACK:
  // Back and Forward share one family list here.
  case CARD_ID_FORWARD: GoFamily(NavShowFamilyMenu()); return 0;
  case CARD_ID_IMAGES:
    // The family's pictures and files; a family left without any is drawn again.
    if (ImagesCardMenu(couple->familyId)) CardBuildCouple(couple, couple->familyId, 0);
    return 0;
  default:
    if (id >= CARD_ID_FIRST_CHILD && id <= CARD_ID_LAST_CHILD) {
      auto slot = static_cast<int16_t>(id - CARD_ID_FIRST_CHILD);
      if (command == 670) {
        ChildStatusMenu(couple, slot);
      } else {
        // Another press on a child goes to the families in which the child is a partner, with the
        // child's preferred family passed as the third argument.
        int32_t child = ChildPerson(couple, slot);
        if (child)
          ShowFamily(couple, PickListSpouseFamily(child, 0, PersonGetPreferredFamily(child)));
      }
    }
    return 0;
  }
}

// The views are added first, so the 1-based choice less one is the view's position. The name list
// is released as soon as its texts are in the item list, and on the early return as well.
int16_t CardViewMenu() {
  MemHandle names = LayoutLoadNameList(REPORT_CARD_VIEW);
  ItemList list = ItemListCreate();
  if (!list) {
    if (names) MemFree(names);
    return -2;
  }
  // Without a name list the count is 0 and the menu still offers the entry for defining views.
  int16_t count = names ? std::min<int16_t>(ValueListCount(names), VIEW_NAMES_MAX) : 0;
  int16_t current = SettingsGetShort(FS_OFF_CURRENT_VIEW);
  for (int16_t i = 0; i < count; i++) {
    int32_t viewId = 0;
    char name[VIEW_NAME_SIZE] = "";
    ValueListGet(names, i, &viewId, name, sizeof name);
    int16_t n = ItemListAddText(list, name);
    if (viewId == current) ItemListSetCheck(list, n, ITEM_CHECK_MARK);
  }
  if (names) MemFree(names);
  ItemListAddSeparator(list);
  ItemListAddText(list, ResString(STR_DEFINE_VIEWS).c_str());
  // Directly below the view button.
  WinRect r{};
  CardGetElementRect(ID_VIEW_BUTTON, &r);
  WinPoint tl{r.left, r.bottom}, br{r.right, r.bottom};
  // The pop-up needs screen coordinates, while element rectangles are relative to the card window.
  if (gCardWnd) {
    WinClientToScreen(gCardWnd, &tl);
    WinClientToScreen(gCardWnd, &br);
  }
  WinRect screen{tl.x, tl.y, br.x, br.y};
  int16_t chosen = PopupChoose(list, &screen, 0);
  ItemListFree(list);
  if (chosen == 0) return -2;
  // With three views, choices 1 to 3 become positions 0 to 2. A larger number can only be the
  // closing entry, whether or not the separator is counted.
  if (chosen > count) return -1;
  return static_cast<int16_t>(chosen - 1);
}
