// The local time and the platform's time and date pictures.
//
// Time pictures: h hh (12-hour clock), H HH (24-hour clock), m mm, s ss, t tt (the first
// letter or the whole of the time marker). Date pictures: d dd (day), ddd dddd (day name),
// M MM (month), MMM MMMM (month name), y yy (two-digit year), yyyy (year), g gg (era). A
// doubled letter pads to two digits; longer runs count as the longest form. Text in single quotes is copied
// without its quotes ('' inside quotes is one quote); every other character is copied.
//
// Windows formats with GetTimeFormatW / GetDateFormatW for the user's default locale. Linux
// uses the formatter below with the names of the LC_TIME locale.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;        // 1-12
  uint16_t day_of_week = 0;  // 0 Sunday - 6 Saturday
  uint16_t day = 0;          // 1-31
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// The current local time (GetLocalTime; Linux: clock_gettime and localtime_r).
LocalTime CurrentLocalTime();

// The longest text either formatting yields, as the platform's 260-unit buffer allows.
inline constexpr size_t kMaxFormattedLength = 259;

// The picture formatted for the user's default locale; nothing when the result would be
// longer than kMaxFormattedLength or the platform refuses.
std::optional<std::u16string> FormatTimePicture(std::u16string_view picture, const LocalTime& time);
std::optional<std::u16string> FormatDatePicture(std::u16string_view picture, const LocalTime& time);

// The names a locale gives the pictures.
struct TimeNames {
  std::array<std::u16string, 7> day_names;  // Sunday first
  std::array<std::u16string, 7> day_abbreviations;
  std::array<std::u16string, 12> month_names;
  std::array<std::u16string, 12> month_abbreviations;
  std::u16string am;
  std::u16string pm;
  std::u16string era;  // the era of the Gregorian calendar, as g and gg show it
};

// English names, as the "C" locale gives them.
const TimeNames& EnglishTimeNames();

// The portable formatter (the Linux implementation, also checked against Windows itself).
std::optional<std::u16string> FormatTimePictureWith(std::u16string_view picture, const LocalTime& time,
                                                    const TimeNames& names);
std::optional<std::u16string> FormatDatePictureWith(std::u16string_view picture, const LocalTime& time,
                                                    const TimeNames& names);

}  // namespace zev::os
