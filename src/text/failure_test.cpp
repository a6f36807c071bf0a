#include "text/failure.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "text/result.h"
#include "util/strings.h"

namespace zev::test {
namespace {

TEST(Failure, ReadyTextIsShownAsWrittenWithItsDetailBelow) {
  struct Case {
    std::u16string text;
    std::u16string detail;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"not a PE file", u"", u"not a PE file"},
      {u"cannot read x", u"the loader says why", u"cannot read x\nthe loader says why\n"},
      {u"ends its line\n", u"two\nlines", u"ends its line\ntwo\nlines\n"},
  };
  for (const Case& c : cases) {
    Failure failure(c.text);
    failure.detail = c.detail;
    EXPECT_FALSE(failure.IsSilent()) << U8(c.text);
    EXPECT_EQ(failure.Text(), c.expected) << U8(c.text);
  }
}

TEST(Failure, SilentOnlyWithNeitherTemplateNorText) {
  EXPECT_TRUE(Failure::Silent().IsSilent());
  EXPECT_TRUE(Failure(std::u16string()).IsSilent());
  EXPECT_FALSE(Failure(kStrNoMainClass).IsSilent());
  EXPECT_FALSE(Failure(u"refused").IsSilent());
}

// The template's text, whatever the language the test runs in.
TEST(Failure, TemplateIsFilledWhenThereIsNoReadyText) {
  const Failure failure = PlatformFailure(kStrNoModulePath, 5);
  EXPECT_EQ(failure.Text(), FormatTemplate(LoadText(kStrWindowsException), {LoadText(kStrNoModulePath), 5}));
}

Result<int> Half(int number) {
  if (number % 2 != 0) return Failure(u"odd: " + ToDecimal(number));
  return number / 2;
}

TEST(Result, HoldsTheValueOrTheFailure) {
  Result<int> half = Half(8);
  ASSERT_TRUE(half.Ok());
  EXPECT_EQ(*half, 4);

  Result<int> odd = Half(7);
  ASSERT_FALSE(odd.Ok());
  EXPECT_EQ(odd.Error(), u"odd: 7");
  // Passed on, the failure keeps what it says.
  Status passed = odd.TakeFailure();
  ASSERT_FALSE(passed.Ok());
  EXPECT_EQ(passed.Error(), u"odd: 7");
}

TEST(Status, OkUntilAFailureIsGiven) {
  EXPECT_TRUE(Status().Ok());
  Failure failure(kStrNoMainClass);
  failure.detail = u"below";
  Status refused = failure;
  ASSERT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Error(), failure.Text());
  const Failure taken = refused.TakeFailure();
  EXPECT_EQ(taken.id, kStrNoMainClass);
  EXPECT_EQ(taken.detail, u"below");
}

}  // namespace
}  // namespace zev::test
