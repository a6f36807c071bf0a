#include "util/web_address.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(WebAddress, TakesHttpAndHttpsAddressesApart) {
  struct Case {
    std::u16string text;
    bool secure;
    std::u16string host;
    uint16_t port;
    std::u16string path;
  };
  const Case cases[] = {
      {u"https://example.com/jre/17.zip", true, u"example.com", 443, u"/jre/17.zip"},
      {u"HTTP://mirror.corp:8080/a?b=c#part", false, u"mirror.corp", 8080, u"/a?b=c"},
      {u"http://127.0.0.1:41000", false, u"127.0.0.1", 41000, u"/"},
      {u"https://[::1]:8443/x", true, u"[::1]", 8443, u"/x"},
      {u"https://host?download=1", true, u"host", 443, u"/?download=1"},
  };
  for (const Case& c : cases) {
    const auto address = ParseWebAddress(c.text);
    ASSERT_TRUE(address) << U8(c.text);
    EXPECT_EQ(address->secure, c.secure);
    EXPECT_EQ(U8(address->host), U8(c.host));
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(U8(address->path), U8(c.path));
  }
}

TEST(WebAddress, RefusesEverythingElse) {
  for (const std::u16string_view text :
       {u"", u"ftp://example.com/jre.zip", u"file:///C:/jre.zip", u"example.com/jre.zip", u"https://", u"https:///x",
        u"https://user:secret@example.com/x", u"https://trusted.example@evil.example/x", u"https://host:0/",
        u"https://host:65536/", u"https://host:80x/", u"https://exa mple.com/", u"https://host/a\tb",
        u"https://[::1/x", u"javascript:alert(1)", u"https://[]/"}) {
    EXPECT_FALSE(IsWebAddress(text)) << U8(text);
  }
}

}  // namespace
}  // namespace zev::test
