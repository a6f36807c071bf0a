// Output file names with date and time patterns, formatted by the platform's pictures.
#include "jvm/output_redirection.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev {
namespace {

using test::U16;

constexpr os::LocalTime kInstant{2024, 3, 2, 5, 14, 7, 9, 45};  // Tuesday, 5 March 2024, 14:07:09.045

TEST(ExpandDateAndTime, PatternsBetweenTheFirstAndTheLastPercent) {
  struct Case {
    const char* name;
    const char* expanded;
  };
  const Case cases[] = {
      {"logs\\out_%yyyy-MM-dd%.log", "logs\\out_2024-03-05.log"},
      {"err_%HH-mm-ss.L%.txt", "err_14-07-09.45.txt"},
      {"a%yyyy%b%MM%c", "a2024%b%03c"},  // one pattern: the inner signs stay
      {"%%empty.log", "empty.log"},
      {"no pattern.log", "no pattern.log"},
      {"100%.log", "100%.log"},  // a single '%' is no pattern
      {"%H'h'%.log", "14h.log"},
      {"%d L LL%", "5 45 4545"},
      // Quoted text is copied by the time pass without its quotes and then read by the
      // date pass; only quotes that the first pass leaves keep it through the second.
      {"%'build' yyyy%", "buil5 2024"},
      {"%'''build''' yyyy%", "build 2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandDateAndTime(U16(c.name), kInstant), U16(c.expanded)) << c.name;
}

TEST(ExpandDateAndTime, TextOfTheTimePassGoesThroughTheDatePass) {
  // "tt" gives the locale's time marker; an M in it then becomes the month. Which marker
  // depends on the locale, so only its effect is checked.
  const std::u16string expanded = ExpandDateAndTime(u"%tt%", kInstant);
  EXPECT_EQ(expanded.find(u'M'), std::u16string::npos) << test::U8(expanded);
}

}  // namespace
}  // namespace zev
