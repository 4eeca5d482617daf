// Constants shared by the resource scripts and the code. Our own header: the scripts
// include it, and so may any C++ file.
#ifndef KW_RESOURCE_IDS_H
#define KW_RESOURCE_IDS_H

/* Message n of the message dialog is string MSG_BASE + n. */
#define MSG_BASE 1000

/* Progress text n is string PROGRESS_TEXT_BASE + n. */
#define PROGRESS_TEXT_BASE 1300

/* Cursors: the grid list's column edge. */
#define IDC_CURSOR_SEP 101

/*
 * Conventions of the scripts (the .rc files in resources/, UTF-8, compiled with llvm-rc -c 65001):
 * one script per area of the program; dialog templates, menus, accelerator tables,
 * bitmaps and strings are known by their numbers; texts are written as the program shows
 * them, option suffixes after a degree sign included. The window and control styles below
 * are for the scripts only: C++ code takes them from platform/win_types.h.
 */
#ifdef RC_INVOKED

#define IDOK 1
#define IDCANCEL 2

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L

#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x800L

#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define BS_CHECKBOX 0x2L
#define BS_AUTOCHECKBOX 0x3L
#define BS_RADIOBUTTON 0x4L
#define BS_3STATE 0x5L
#define BS_AUTO3STATE 0x6L
#define BS_GROUPBOX 0x7L
#define BS_AUTORADIOBUTTON 0x9L
#define BS_OWNERDRAW 0xBL
#define BS_LEFTTEXT 0x20L

#define ES_LEFT 0x0L
#define ES_CENTER 0x1L
#define ES_RIGHT 0x2L
#define ES_MULTILINE 0x4L
#define ES_UPPERCASE 0x8L
#define ES_LOWERCASE 0x10L
#define ES_PASSWORD 0x20L
#define ES_AUTOVSCROLL 0x40L
#define ES_AUTOHSCROLL 0x80L
#define ES_NOHIDESEL 0x100L
#define ES_READONLY 0x800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define SS_LEFT 0x0L
#define SS_CENTER 0x1L
#define SS_RIGHT 0x2L
#define SS_ICON 0x3L
#define SS_BLACKRECT 0x4L
#define SS_GRAYRECT 0x5L
#define SS_WHITERECT 0x6L
#define SS_BLACKFRAME 0x7L
#define SS_GRAYFRAME 0x8L
#define SS_WHITEFRAME 0x9L
#define SS_SIMPLE 0xBL
#define SS_LEFTNOWORDWRAP 0xCL
#define SS_BITMAP 0xEL
#define SS_ETCHEDHORZ 0x10L
#define SS_ETCHEDVERT 0x11L
#define SS_ETCHEDFRAME 0x12L
#define SS_NOPREFIX 0x80L
#define SS_NOTIFY 0x100L
#define SS_CENTERIMAGE 0x200L
#define SS_SUNKEN 0x1000L

#define LBS_NOTIFY 0x1L
#define LBS_SORT 0x2L
#define LBS_NOREDRAW 0x4L
#define LBS_MULTIPLESEL 0x8L
#define LBS_OWNERDRAWFIXED 0x10L
#define LBS_HASSTRINGS 0x40L
#define LBS_USETABSTOPS 0x80L
#define LBS_NOINTEGRALHEIGHT 0x100L
#define LBS_WANTKEYBOARDINPUT 0x400L
#define LBS_EXTENDEDSEL 0x800L
#define LBS_STANDARD 0xA00003L

#define CBS_SIMPLE 0x1L
#define CBS_DROPDOWN 0x2L
#define CBS_DROPDOWNLIST 0x3L
#define CBS_OWNERDRAWFIXED 0x10L
#define CBS_AUTOHSCROLL 0x40L
#define CBS_SORT 0x100L
#define CBS_HASSTRINGS 0x200L

#define SBS_HORZ 0x0L
#define SBS_VERT 0x1L
#define SBS_RIGHTALIGN 0x4L

#endif /* RC_INVOKED */

#endif
