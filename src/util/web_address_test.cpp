#include "util/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace zev {
namespace {

TEST(WebAddress, WhatPassesAndItsHost) {
  struct Case {
    std::u16string text;
    bool passes;
    std::u16string host;
  };
  const Case cases[] = {
      {u"https://adoptium.net/temurin/releases/", true, u"adoptium.net"},
      {u"http://mirror.intranet:8080/jre.zip", true, u"mirror.intranet"},
      {u"HTTPS://Example.COM", true, u"Example.COM"},
      {u"https://user:pw@example.com:8443/a?b=c#d", true, u"example.com"},
      {u"https://[::1]:8080/x", true, u"[::1]"},
      {u"https://example.com?q=1", true, u"example.com"},
      {u"https://", false, u""},
      {u"https:///path", false, u""},
      {u"https://:80/", false, u""},
      {u"https://user@/", false, u""},
      {u"javascript:alert(1)", false, u""},
      {u"file:///C:/Windows/notepad.exe", false, u""},
      {u"ftp://example.com/jre.zip", false, u""},
      {u"C:\\Windows\\notepad.exe", false, u""},
      {u"www.example.com", false, u""},
      {u"https://example.com/a b", false, u""},
      {u"https://example.com/\"&calc", false, u""},
      {u"https://example.com/a\\b", false, u""},
      {u"https://example.com/\r\nx", false, u""},
      {u"https://exämple.com/", false, u""},
      {u" https://example.com/", false, u""},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebAddress(c.text), c.passes) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(WebAddressHost(c.text), c.host) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
}  // namespace zev
