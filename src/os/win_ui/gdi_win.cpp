#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/win_ui/gdi_win.h"

namespace zev::os::gdi {

namespace {
constexpr SystemLibrary kGdi = SystemLibrary::kGdi;
}

const SystemFunction<decltype(&::BitBlt)> BitBlt{kGdi, "BitBlt"};
const SystemFunction<decltype(&::CreateCompatibleBitmap)> CreateCompatibleBitmap{kGdi, "CreateCompatibleBitmap"};
const SystemFunction<decltype(&::CreateCompatibleDC)> CreateCompatibleDC{kGdi, "CreateCompatibleDC"};
const SystemFunction<decltype(&::CreateFontIndirectW)> CreateFontIndirectW{kGdi, "CreateFontIndirectW"};
const SystemFunction<decltype(&::DeleteDC)> DeleteDC{kGdi, "DeleteDC"};
const SystemFunction<decltype(&::DeleteObject)> DeleteObject{kGdi, "DeleteObject"};
const SystemFunction<decltype(&::GetDeviceCaps)> GetDeviceCaps{kGdi, "GetDeviceCaps"};
const SystemFunction<decltype(&::GetObjectW)> GetObjectW{kGdi, "GetObjectW"};
const SystemFunction<decltype(&::GetStockObject)> GetStockObject{kGdi, "GetStockObject"};
const SystemFunction<decltype(&::SelectObject)> SelectObject{kGdi, "SelectObject"};
const SystemFunction<decltype(&::SetBkMode)> SetBkMode{kGdi, "SetBkMode"};
const SystemFunction<decltype(&::SetTextColor)> SetTextColor{kGdi, "SetTextColor", CLR_INVALID};

}  // namespace zev::os::gdi
