#include "os/local_time.h"

namespace zev::os {

namespace {

void AppendNumber(std::u16string& out, unsigned value, bool two_digits) {
  if (two_digits && value < 10) out.push_back(u'0');
  const std::string digits = std::to_string(value);
  out.append(digits.begin(), digits.end());
}

// Copies quoted literal text starting at the opening quote; returns the position after it.
// Inside the quotes '' stands for one quote; a missing closing quote ends at the text's end.
size_t CopyQuoted(std::u16string_view picture, size_t position, std::u16string& out) {
  ++position;
  while (position < picture.size()) {
    if (picture[position] == u'\'') {
      ++position;
      if (position >= picture.size() || picture[position] != u'\'') break;
    }
    out.push_back(picture[position++]);
  }
  return position;
}

size_t RunLength(std::u16string_view picture, size_t position) {
  size_t end = position;
  while (end < picture.size() && picture[end] == picture[position]) ++end;
  return end - position;
}

// Formats one picture letter of `count` repetitions; false when the letter is no picture
// of this pass, so the caller copies it.
using PictureFormatter = bool (*)(char16_t letter, size_t count, const LocalTime&, const TimeNames&, std::u16string&);

bool FormatTimeLetter(char16_t letter, size_t count, const LocalTime& time, const TimeNames& names,
                      std::u16string& out) {
  const bool two = count >= 2;
  switch (letter) {
    case u'h': AppendNumber(out, time.hour % 12 == 0 ? 12 : time.hour % 12, two); return true;
    case u'H': AppendNumber(out, time.hour, two); return true;
    case u'm': AppendNumber(out, time.minute, two); return true;
    case u's': AppendNumber(out, time.second, two); return true;
    case u't': {
      const std::u16string& marker = time.hour < 12 ? names.am : names.pm;
      out += two ? marker : marker.substr(0, 1);
      return true;
    }
    default: return false;
  }
}

bool FormatDateLetter(char16_t letter, size_t count, const LocalTime& time, const TimeNames& names,
                      std::u16string& out) {
  switch (letter) {
    case u'd':
      if (count >= 4) out += names.day_names[time.day_of_week % 7];
      else if (count == 3) out += names.day_abbreviations[time.day_of_week % 7];
      else AppendNumber(out, time.day, count == 2);
      return true;
    case u'M': {
      const size_t month = (time.month + 11u) % 12u;
      if (count >= 4) out += names.month_names[month];
      else if (count == 3) out += names.month_abbreviations[month];
      else AppendNumber(out, time.month, count == 2);
      return true;
    }
    case u'y':
      if (count >= 3) AppendNumber(out, time.year, false);
      else AppendNumber(out, time.year % 100, true);  // y and yy alike: two digits, as the platform gives them
      return true;
    case u'g': out += names.era; return true;
    default: return false;
  }
}

std::optional<std::u16string> FormatPicture(std::u16string_view picture, const LocalTime& time, const TimeNames& names,
                                            PictureFormatter format) {
  std::u16string out;
  size_t position = 0;
  while (position < picture.size()) {
    if (picture[position] == u'\'') {
      position = CopyQuoted(picture, position, out);
      continue;
    }
    const size_t count = RunLength(picture, position);
    if (!format(picture[position], count, time, names, out)) out.append(picture.substr(position, count));
    position += count;
  }
  if (out.size() > kMaxFormattedLength) return std::nullopt;
  return out;
}

}  // namespace

const TimeNames& EnglishTimeNames() {
  static const TimeNames names{
      {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
      {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
      {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
       u"November", u"December"},
      {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
      u"AM",
      u"PM",
      u"A.D.",
  };
  return names;
}

std::optional<std::u16string> FormatTimePictureWith(std::u16string_view picture, const LocalTime& time,
                                                    const TimeNames& names) {
  return FormatPicture(picture, time, names, FormatTimeLetter);
}

std::optional<std::u16string> FormatDatePictureWith(std::u16string_view picture, const LocalTime& time,
                                                    const TimeNames& names) {
  return FormatPicture(picture, time, names, FormatDateLetter);
}

}  // namespace zev::os
