// Ids of the launcher's dialog templates and their controls, shared by the resource scripts
// and the code that drives the dialogs (and by the tests that read them). Plain macros, so
// that the resource compiler reads them too.
#pragma once

// The "JRE Not Found" dialog.
#define ZEV_IDD_JRE_NOT_FOUND 201
#define ZEV_IDC_JRE_PATH 201      // the chosen folder (read-only)
#define ZEV_IDC_JRE_BROWSE 202    // opens the folder browser
#define ZEV_IDC_JRE_MESSAGE 203   // the requirement text, set when the dialog opens
#define ZEV_IDC_JRE_ICON 204      // the system's error icon
#define ZEV_IDC_JRE_LINK 205      // the download page
#define ZEV_IDC_JRE_HINT 206      // "If you have a JRE installed, ..."

// The "Java Exception" dialog.
#define ZEV_IDD_EXCEPTION 231
#define ZEV_IDC_EXCEPTION_ICON 204
#define ZEV_IDC_EXCEPTION_TRACE 208
#define ZEV_IDC_EXCEPTION_FRAME 209
#define ZEV_IDC_EXCEPTION_HEADING 210
#define ZEV_IDC_EXCEPTION_INSTRUCTION 211
#define ZEV_IDC_EXCEPTION_WARNING 212

// The progress window of a runtime fetched on consent.
#define ZEV_IDD_FETCH_PROGRESS 240
#define ZEV_IDC_FETCH_MESSAGE 241   // what is being done, and from which host
#define ZEV_IDC_FETCH_BAR 242       // the progress bar
#define ZEV_IDC_FETCH_BYTES 243     // bytes done of the total
