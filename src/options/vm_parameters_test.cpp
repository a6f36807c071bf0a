#include "options/vm_parameters.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

using Words = std::vector<std::u16string>;

TEST(SplitVmParameters, Table) {
  struct Case {
    std::u16string text;
    Words parameters;
  };
  const Case cases[] = {
      {u"-Xmx512m -Dapp.home=\"C:\\Program Files\\App\"", {u"-Xmx512m", u"-Dapp.home=\"C:\\Program Files\\App\""}},
      {u"\"-Dtitle=My App\"", {u"\"-Dtitle=My App\""}},
      {u"   -Da    -Db   ", {u"-Da", u"-Db"}},
      {u"-Da=\"x y", {u"-Da=\"x", u"y"}},
      {u"", {}},
      {u"    ", {}},
      {u"-Da\t-Db", {u"-Da\t-Db"}},
      {u"-Da=\"x y\"z w", {u"-Da=\"x y\"z", u"w"}},
      {u"x\"a b\"y\"c d\"z q", {u"x\"a b\"y\"c d\"z", u"q"}},
      {u"\"a b\"\"c d\" e", {u"\"a b\"\"c d\"", u"e"}},
      {u"\"a\" \"b\"", {u"\"a\"", u"\"b\""}},
      {u"\"a b\" \"c d", {u"\"a b\"", u"\"c", u"d"}},
      {u"\"\" x", {u"\"\"", u"x"}},
      {u"%JAVA_OPTS%", {u"%JAVA_OPTS%"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitVmParameters(c.text), c.parameters);
}

TEST(UnquoteParameter, Table) {
  struct Case {
    std::u16string text;
    std::u16string unquoted;
  };
  const Case cases[] = {
      {u"-Dapp.home=\"C:\\Program Files\\App\"", u"-Dapp.home=C:\\Program Files\\App"},
      {u"\"-Dtitle=My App\"", u"-Dtitle=My App"},
      {u"-Da=\"x", u"-Da=\"x"},
      {u"\"a\"b\"c\"", u"abc"},
      {u"\"a\"\"b\"", u"ab"},
      {u"a\"b\"c\"d", u"abc\"d"},
      {u"\"\"", u""},
      {u"\"", u"\""},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnquoteParameter(c.text), c.unquoted) << testing::PrintToString(c.text);
}

// A long setting with unbalanced quotation marks is split in one pass, without losing a
// character.
TEST(SplitVmParameters, HundredThousandCharactersWithUnbalancedQuotes) {
  std::u16string text;
  while (text.size() < 100000) text += u"\"a\" \"b \"";
  text += u"\" tail";
  const Words parameters = SplitVmParameters(text);
  size_t characters = 0;
  for (const auto& parameter : parameters) {
    EXPECT_FALSE(parameter.empty());
    characters += parameter.size();
  }
  EXPECT_EQ(parameters.back(), u"tail");
  EXPECT_LT(characters, text.size());
  const std::u16string quotes(100000, u'"');
  EXPECT_EQ(SplitVmParameters(quotes + u" x"), (Words{quotes, u"x"}));
  EXPECT_EQ(UnquoteParameter(quotes + u"\"x"), u"\"x");
}

// Each module option the VM takes as one word is joined to the word after it; everything
// else, the forms with '=' included, stays as written.
TEST(JoinModuleOptions, Table) {
  struct Case {
    Words parameters;
    Words joined;
  };
  const Case cases[] = {
      {{u"--add-opens", u"java.base/java.lang=ALL-UNNAMED"}, {u"--add-opens=java.base/java.lang=ALL-UNNAMED"}},
      {{u"-Xmx1g", u"--add-exports", u"a/b=c", u"--add-reads", u"a=b", u"-Dx=1"},
       {u"-Xmx1g", u"--add-exports=a/b=c", u"--add-reads=a=b", u"-Dx=1"}},
      {{u"--add-modules", u"ALL-SYSTEM", u"--limit-modules", u"java.base", u"--patch-module", u"m=p.jar"},
       {u"--add-modules=ALL-SYSTEM", u"--limit-modules=java.base", u"--patch-module=m=p.jar"}},
      {{u"--module-path", u"mods", u"--upgrade-module-path", u"up", u"--enable-native-access", u"ALL-UNNAMED"},
       {u"--module-path=mods", u"--upgrade-module-path=up", u"--enable-native-access=ALL-UNNAMED"}},
      {{u"--add-opens=a/b=c", u"x"}, {u"--add-opens=a/b=c", u"x"}},
      {{u"--add-opens"}, {u"--add-opens"}},  // nothing to join: the VM judges it
      {{u"--add-opens", u"--add-exports", u"a/b=c"}, {u"--add-opens=--add-exports", u"a/b=c"}},  // as java takes it
      {{u"--Add-Opens", u"a"}, {u"--Add-Opens", u"a"}},  // the names are case-sensitive
      {{u"-add-opens", u"a"}, {u"-add-opens", u"a"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinModuleOptions(c.parameters), c.joined);
}

TEST(IsOption, AloneOrWithItsValue) {
  EXPECT_TRUE(IsOption(u"--module-path", u"--module-path"));
  EXPECT_TRUE(IsOption(u"--module-path=mods", u"--module-path"));
  EXPECT_FALSE(IsOption(u"--module-pathx", u"--module-path"));
  EXPECT_FALSE(IsOption(u"--module", u"--module-path"));
  EXPECT_FALSE(IsOption(u"-Dsun.java.commandx=1", u"-Dsun.java.command"));
}

}  // namespace
}  // namespace zev
