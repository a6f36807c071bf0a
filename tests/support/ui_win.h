// Driving the launcher's message boxes and dialogs from a test program: find its top-level
// windows, read their control texts, press their buttons, take a screenshot.
#pragma once
#ifndef _WIN32
#error "Windows test helper"
#endif
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/win32.h"

namespace zev::test {

// Visible top-level windows of a process.
std::vector<HWND> TopLevelWindows(DWORD process_id);

// Waits up to `timeout_ms` for a visible top-level window of the process that `match`
// accepts; null when none appears. Also gives up once the process has ended.
HWND WaitForWindow(HANDLE process, DWORD process_id, const std::function<bool(HWND)>& match, DWORD timeout_ms);

// A dialog (class "#32770": message boxes and dialog boxes alike).
HWND WaitForDialog(HANDLE process, DWORD process_id, DWORD timeout_ms = 30000);

std::wstring ClassName(HWND window);
// The text of any window, also one of another process (WM_GETTEXT).
std::wstring WindowText(HWND window);
std::vector<HWND> ChildWindows(HWND parent);
HWND Control(HWND dialog, int id);

// The message of a message box: the text of its static text control.
std::wstring MessageBoxText(HWND box);
// The texts of a dialog's buttons, in control order.
std::vector<std::wstring> ButtonTexts(HWND dialog);

// Clicks a button of a dialog by its id (posted, so a modal loop on the other side is not
// waited for).
void PressButton(HWND dialog, int id);

HWND OwnerOf(HWND window);
bool IsControlEnabled(HWND control);

// Writes the whole screen as a 24-bit BMP file. False when the screen cannot be read.
bool SaveScreenshot(const std::filesystem::path& file);

// Writes the part of the screen a window covers, with the window raised above all others
// first (other test programs share the display). False when the screen cannot be read.
bool SaveWindowScreenshot(HWND window, const std::filesystem::path& file);

// The folder screenshots are written to (the build tree's screenshots folder).
std::filesystem::path ScreenshotFolder();

}  // namespace zev::test
