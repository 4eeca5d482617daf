// The definition dialogs: Define %s Fields (178) with its pages (455-459), Choose Field (206),
// Flag Definition (202), Child Status (174) and Substitute Events (179). Definitions are read
// and written whole; the field catalogue is built again after every change that is saved.
//
// Buffers: the sample sentence is told of a sample person built in gPersonRec with the
// definition being edited in gDefRec; Flag Definition works in gDefRec.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// A row's working copy: a definition record that also carries its id and Active switch.
constexpr uint32_t DEF_COPY_BYTES = 500;
enum : int16_t {
  DEF_TAG_COPY_ID = 2,
  DEF_TAG_COPY_ACTIVE = 3,
};

// Define %s Fields' lists (four DYNALISTs, their rows named, part 1 the definition id, the
// item id the working copy): filled from the catalogue and sorted by name; stored, with save,
// into the definitions (a new row at the first free id), their copies freed in any case.
void DefFillPageLists(MemHandle* lists, bool isFamily);
void DefStorePageLists(MemHandle* lists, bool isFamily, bool save);

// The sample line of an event page from its controls: the sentence a narrative report would
// write for the sample person, into sampleCtl.
void DefPreviewSentence(WinHandle page, int16_t kind, int16_t format, int32_t verbCtl,
                        int32_t prepositionCtl, int32_t sampleCtl);

// The pop-ups of Substitute Events: an event id, 0 for None, -1 for no choice.
int16_t SubstituteEventPick(WinHandle dialog, int32_t popupCtl, int16_t current);

int16_t DefineFieldsDlgLogic(WinHandle dialog, int16_t code, int32_t kind);
int16_t ChooseFieldDlgLogic(WinHandle dialog, int16_t code);
int16_t FlagDefinitionDlgLogic(WinHandle dialog, int16_t code, int32_t defId);
int16_t ChildStatusDlgLogic(WinHandle dialog, int16_t code);
int16_t SubstituteEventsDlgLogic(WinHandle dialog, int16_t code);

// The open Define Fields dialog's kind and list of a kind, for tests.
int16_t DefineFieldsCurrentKind();
MemHandle DefineFieldsList(int16_t kind);

// Start-up: the dialogs and pages join the shells.
void EditingInstallDefinitionDialogs();
void EditingInstallDefinitionPages(); // with them
