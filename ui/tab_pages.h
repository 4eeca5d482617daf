// Tab pages: a host dialog (OK, Cancel, a selector, an empty page area; control ids below
// 100) shows one page at a time, made from the controls of a page template (ids of 100 or
// more, or -1). The selector is a GATTAB strip whose tab ids are page template numbers, or a
// DYNALIST whose rows carry them as item ids. The host's logic drives the pages through
// TabPageDispatch, which builds and removes a page's controls and passes the dialog codes on
// to the page's logic (ui/services/page_logic.h).
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Codes TabPageDispatch handles itself.
constexpr int16_t PAGE_RESET = 5020;         // pages are chosen by a GATTAB
constexpr int16_t PAGE_RESET_LIST = 5021;    // pages are chosen in a DYNALIST
constexpr int16_t PAGE_SAVE_STATE = 5024;    // keep the outer dialog's page state
constexpr int16_t PAGE_RESTORE_STATE = 5025; // bring it back
constexpr int16_t PAGE_FROM_HOST = 5004;     // a host's own word to its page

// Nested tabbed dialogs keep their outer dialogs' page state on a stack this deep; a save
// past it is refused (answers 1) and its restore then brings back nothing.
constexpr int16_t TAB_PAGE_SAVE_DEPTH = 4;
// Controls made for one page at most (the page templates hold at most 24).
constexpr int32_t TAB_PAGE_MAX_CONTROLS = 256;

// The page codes above answer 0; a call made while another runs answers 0, as does a call
// when no page is selected; otherwise the page logic's answer.
int16_t TabPageDispatch(WinHandle host, int16_t code, int16_t selectorId, intptr_t data);

// Makes the controls of dialog template templateId in the host; 1 when all were made, 0 when
// the template is missing or damaged or a control could not be made (those made stay).
int16_t TabPageCreateControls(WinHandle host, uint32_t instance, uint16_t templateId);
// Removes every child of the host whose control id is 100 or more or negative.
void TabPageDestroyControls(WinHandle host);
bool TabPageDestroyChildProc(WinHandle child);

// The template walk's helpers: an offset rounded up to a multiple of 4, and a zero-ended
// UTF-16 text as Windows-1252 ('?' for what it cannot hold) in at most outSize bytes with its
// NUL; null when an argument is missing or outSize is not positive.
size_t TabPageAlign4(size_t offset);
char* TabPageWideToAnsi(char* out, const uint16_t* wideText, int32_t outSize);

// The page whose controls exist now (0 when none) and whether a DYNALIST chooses the pages.
int16_t TabPageCurrent();
bool TabPageListMode();

// Tests: raw template bytes to use for a template id in place of the resources (an empty span
// removes them), and a fresh page state.
void TabPageTestTemplate(uint16_t templateId, std::span<const uint8_t> bytes);
void TabPageTestReset();
