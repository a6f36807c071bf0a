// The GDI functions of the launcher's windows (the splash window, the hyperlink of the
// JRE-not-found dialog), called through GDI looked up when first needed (see
// system_function_win.h), so that a start without a window does not import it. Windows only.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include "os/win32.h"
#include "os/win_ui/system_function_win.h"

namespace zev::os::gdi {

extern const SystemFunction<decltype(&::BitBlt)> BitBlt;
extern const SystemFunction<decltype(&::CreateCompatibleBitmap)> CreateCompatibleBitmap;
extern const SystemFunction<decltype(&::CreateCompatibleDC)> CreateCompatibleDC;
extern const SystemFunction<decltype(&::CreateFontIndirectW)> CreateFontIndirectW;
extern const SystemFunction<decltype(&::DeleteDC)> DeleteDC;
extern const SystemFunction<decltype(&::DeleteObject)> DeleteObject;
extern const SystemFunction<decltype(&::GetDeviceCaps)> GetDeviceCaps;
extern const SystemFunction<decltype(&::GetObjectW)> GetObjectW;
extern const SystemFunction<decltype(&::GetStockObject)> GetStockObject;
extern const SystemFunction<decltype(&::SelectObject)> SelectObject;
extern const SystemFunction<decltype(&::SetBkMode)> SetBkMode;
// CLR_INVALID is SetTextColor's sign of failure.
extern const SystemFunction<decltype(&::SetTextColor)> SetTextColor;

}  // namespace zev::os::gdi
