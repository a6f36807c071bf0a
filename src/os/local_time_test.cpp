// The time and date pictures: the project's own formatter with fixed names, on both
// targets.
#include "os/local_time.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::os {
namespace {

using test::U16;

// Tuesday, 5 March 2024, 14:07:09.045.
constexpr LocalTime kAfternoon{2024, 3, 2, 5, 14, 7, 9, 45};
// Sunday, 1 December 2002, 00:05:03.000 (a year with a one-digit short form).
constexpr LocalTime kMidnight{2002, 12, 0, 1, 0, 5, 3, 0};

struct PictureCase {
  const char* picture;
  const char* afternoon;
  const char* midnight;
};

TEST(LocalTimePictures, TimePictures) {
  const PictureCase cases[] = {
      {"h:mm:ss tt", "2:07:09 PM", "12:05:03 AM"},
      {"hh HH H", "02 14 14", "12 00 0"},
      {"m s t", "7 9 P", "5 3 A"},
      {"hhhh mmm sss ttt", "02 07 09 PM", "12 05 03 AM"},
      {"yyyy-MM-dd", "yyyy-MM-dd", "yyyy-MM-dd"},  // date letters pass unchanged
      {"'hh' o''clock 'it''s' h", "hh oclock it's 2", "hh oclock it's 12"},
      {"'open", "open", "open"},
      {"", "", ""},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatTimePictureWith(U16(c.picture), kAfternoon, EnglishTimeNames()), U16(c.afternoon)) << c.picture;
    EXPECT_EQ(FormatTimePictureWith(U16(c.picture), kMidnight, EnglishTimeNames()), U16(c.midnight)) << c.picture;
  }
}

TEST(LocalTimePictures, DatePictures) {
  const PictureCase cases[] = {
      {"yyyy-MM-dd", "2024-03-05", "2002-12-01"},
      {"d M y yy", "5 3 24 24", "1 12 02 02"},
      {"ddd dddd ddddd", "Tue Tuesday Tuesday", "Sun Sunday Sunday"},
      {"MMM MMMM MMMMM", "Mar March March", "Dec December December"},
      {"yyyyy g gg", "2024 A.D. A.D.", "2002 A.D. A.D."},
      {"HH:mm h t", "HH:mm h t", "HH:mm h t"},  // time letters pass unchanged
      {"'dd' dd", "dd 05", "dd 01"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatDatePictureWith(U16(c.picture), kAfternoon, EnglishTimeNames()), U16(c.afternoon)) << c.picture;
    EXPECT_EQ(FormatDatePictureWith(U16(c.picture), kMidnight, EnglishTimeNames()), U16(c.midnight)) << c.picture;
  }
}

TEST(LocalTimePictures, ResultLongerThanThePlatformBufferFails) {
  EXPECT_FALSE(FormatDatePictureWith(std::u16string(130, u'x') + u"dddd" + std::u16string(130, u'x'), kAfternoon,
                                     EnglishTimeNames()));
  EXPECT_TRUE(FormatDatePictureWith(std::u16string(259, u'x'), kAfternoon, EnglishTimeNames()));
}

TEST(LocalTimePictures, CurrentLocalTimeIsPlausible) {
  const LocalTime now = CurrentLocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.day_of_week, 6);
  EXPECT_LE(now.milliseconds, 999);
}

}  // namespace
}  // namespace zev::os
