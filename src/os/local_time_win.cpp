#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/local_time.h"

#include "os/win32.h"

namespace zev::os {

namespace {

SYSTEMTIME ToSystemTime(const LocalTime& time) {
  SYSTEMTIME system{};
  system.wYear = time.year;
  system.wMonth = time.month;
  system.wDayOfWeek = time.day_of_week;
  system.wDay = time.day;
  system.wHour = time.hour;
  system.wMinute = time.minute;
  system.wSecond = time.second;
  system.wMilliseconds = time.milliseconds;
  return system;
}

using PlatformFormatter = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

// The platform's formatting into its 260-unit buffer; an empty picture gives empty text.
std::optional<std::u16string> Format(PlatformFormatter format, std::u16string_view picture, const LocalTime& time) {
  if (picture.empty()) return std::u16string();
  const std::u16string text(picture);
  const SYSTEMTIME system = ToSystemTime(time);
  wchar_t buffer[kMaxFormattedLength + 1] = {};
  const int written = format(LOCALE_USER_DEFAULT, 0, &system, W(text), buffer, kMaxFormattedLength + 1);
  if (written <= 0) return std::nullopt;
  return FromW(buffer);
}

}  // namespace

LocalTime CurrentLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                   now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}

std::optional<std::u16string> FormatTimePicture(std::u16string_view picture, const LocalTime& time) {
  return Format(::GetTimeFormatW, picture, time);
}

std::optional<std::u16string> FormatDatePicture(std::u16string_view picture, const LocalTime& time) {
  return Format(::GetDateFormatW, picture, time);
}

}  // namespace zev::os
