#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/local_time.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include "util/utf.h"

namespace zev::os {

namespace {

// The names of the LC_TIME locale of the environment, read without touching the process's
// global locale (the VM has its own ideas about that); English where it has none.
TimeNames LocaleTimeNames() {
  TimeNames names = EnglishTimeNames();
  locale_t locale = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return names;
  auto text = [locale](nl_item item) { return Utf8ToUtf16(::nl_langinfo_l(item, locale)); };
  for (int i = 0; i < 7; ++i) {
    names.day_names[i] = text(DAY_1 + i);
    names.day_abbreviations[i] = text(ABDAY_1 + i);
  }
  for (int i = 0; i < 12; ++i) {
    names.month_names[i] = text(ALTMON_1 + i);
    names.month_abbreviations[i] = text(_NL_ABALTMON_1 + i);
  }
  names.am = text(AM_STR);
  names.pm = text(PM_STR);
  ::freelocale(locale);
  return names;
}

}  // namespace

LocalTime CurrentLocalTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  ::localtime_r(&now.tv_sec, &parts);
  return LocalTime{static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
                   static_cast<uint16_t>(parts.tm_wday),        static_cast<uint16_t>(parts.tm_mday),
                   static_cast<uint16_t>(parts.tm_hour),        static_cast<uint16_t>(parts.tm_min),
                   static_cast<uint16_t>(parts.tm_sec),         static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

std::optional<std::u16string> FormatTimePicture(std::u16string_view picture, const LocalTime& time) {
  return FormatTimePictureWith(picture, time, LocaleTimeNames());
}

std::optional<std::u16string> FormatDatePicture(std::u16string_view picture, const LocalTime& time) {
  return FormatDatePictureWith(picture, time, LocaleTimeNames());
}

}  // namespace zev::os
