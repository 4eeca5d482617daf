// The seam between the tab pages and the features that own them: each page template's logic
// lives with its feature (record editing, tools, exchange, reports) and is installed here at
// start-up, keyed by page template number; the tab pages reach it through PageDispatch.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// A page's logic: (host dialog, code, the host's data). Codes are DLG_INIT, DLG_REFRESH,
// DLG_SAVE, DLG_DESTROY, 5004 and the page's control ids; a page answers DLG_DESTROY with
// 5011 when its controls may go.
using PageLogicFn = int16_t (*)(WinHandle host, int16_t code, intptr_t data);

// Installs (null: removes) the logic of page template page.
void PageLogicInstall(int16_t page, PageLogicFn logic);
void PageLogicRemoveAll();
// Whether the page has a logic installed (a page without one cannot refuse to be left).
bool PageLogicInstalled(int16_t page);

// Routes a tab-page call to the page's logic; a page without one answers 0.
int16_t PageDispatch(int16_t page, WinHandle host, int16_t code, intptr_t data);
