// The project's own picture formatter (the Linux implementation) against Windows' own
// GetTimeFormatW and GetDateFormatW, with the names of the same locale.
#include <gtest/gtest.h>

#include "os/local_time.h"
#include "os/win32.h"
#include "support/test_support.h"

namespace zev::os {
namespace {

std::u16string LocaleText(LCTYPE type) {
  wchar_t text[128] = {};
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 128);
  return FromW(text);
}

TimeNames UserLocaleNames() {
  TimeNames names;
  for (int i = 0; i < 7; ++i) {
    // Windows counts Monday first; the names here start on Sunday.
    const int windows_day = (i + 6) % 7;
    names.day_names[i] = LocaleText(LOCALE_SDAYNAME1 + windows_day);
    names.day_abbreviations[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + windows_day);
  }
  for (int i = 0; i < 12; ++i) {
    names.month_names[i] = LocaleText(LOCALE_SMONTHNAME1 + i);
    names.month_abbreviations[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i);
  }
  names.am = LocaleText(LOCALE_S1159);
  names.pm = LocaleText(LOCALE_S2359);
  names.era = *FormatDatePicture(u"g", LocalTime{2024, 3, 2, 5, 14, 7, 9, 45});
  return names;
}

TEST(LocalTimeParity, OwnFormatterMatchesThePlatform) {
  const TimeNames names = UserLocaleNames();
  const LocalTime times[] = {
      {2024, 3, 2, 5, 14, 7, 9, 45}, {2002, 12, 0, 1, 0, 5, 3, 0}, {1999, 7, 6, 31, 23, 59, 59, 999}};
  const char* time_pictures[] = {"h:mm:ss tt",      "hh HH H",         "m s t",       "hhhh mmm sss ttt",
                                 "yyyy-MM-dd dddd", "'hh' o''clock h", "HH-mm-ss.45", "x 'quoted' y"};
  const char* date_pictures[] = {"yyyy-MM-dd",     "d M y yy",       "ddd dddd ddddd",
                                 "MMM MMMM MMMMM", "yyyyy g",        "HH:mm h t",
                                 "'dd' dd",        "out_dd.MM.yyyy", "P3"};
  for (const LocalTime& time : times) {
    for (const char* picture : time_pictures) {
      EXPECT_EQ(FormatTimePictureWith(test::U16(picture), time, names), FormatTimePicture(test::U16(picture), time))
          << picture << " " << time.year;
    }
    for (const char* picture : date_pictures) {
      EXPECT_EQ(FormatDatePictureWith(test::U16(picture), time, names), FormatDatePicture(test::U16(picture), time))
          << picture << " " << time.year;
    }
  }
}

}  // namespace
}  // namespace zev::os
