// The Define Views dialog: the list of person views, their live preview (drawn as the card's
// view box draws, for a sample person, on the FACTBUTT canvas) and the editing of each view's
// entries by the Add Field menu, clicks and drags.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"
#include "shell/card_elements.h"

#include <cstdint>

// viewId: the current view on entry; Save stores the id of the view selected then.
int16_t DefineViewsDlgLogic(WinHandle dialog, int16_t code, int32_t* viewId);
// The Add Field menu below control ctlId: answers the entry kind (0 none) and the field.
int16_t ViewFieldMenu(WinHandle dialog, int16_t ctlId, int16_t* field);

// The preview on control ctlId of the dialog.
void ViewPreviewAttach(WinHandle dialog, int16_t ctlId);
void ViewPreviewSetView(MemHandle view);
void ViewPreviewDetach();
void ViewPreviewLayout(WinHandle dialog, int16_t ctlId);
int16_t ViewPreviewGetSel();
int16_t ViewPreviewSetSel(int16_t index); // the previous selection
// The whole lines of 12 pixels left in the preview without the entry skip (-1 none).
int16_t ViewPreviewFreeLines(MemHandle view, int16_t skip);
void ViewPreviewLineLimits(int16_t index, int32_t* minimum, int32_t* maximum);
int16_t ViewPreviewPaint(WinHandle dialog, int16_t ctlId); // 1 when it painted
// The command the control sends after a press at (x, y): its id after a change, 0 or -1
// for none.
int16_t ViewPreviewMouse(WinHandle dialog, int16_t ctlId, int32_t x, int32_t y);
void UiInvalidateDlgItem(WinHandle dialog, int16_t ctlId);
// The selection mark of an entry of the preview's view box, into gDrawDC.
void ViewDrawSelection(const CardElement& element, int16_t index);
void ViewPreviewInstallServices(); // the FACTBUTT canvas paints and clicks through these

void DefineViewsInstall();
