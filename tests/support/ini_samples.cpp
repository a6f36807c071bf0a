#include "support/ini_samples.h"

#include <cstdint>

#include "support/test_support.h"

namespace zev::test {

std::string HugeValueIni() {
  std::string text = "[Huge]\r\nbefore=before huge\r\nvalue=";
  text.reserve(text.size() + kHugeValueLength + 64);
  for (size_t i = 0; i < kHugeValueLength; ++i) text.push_back(static_cast<char>('0' + i % 10));
  text += "\r\nafter=after huge\r\n[Next]\r\nk=next\r\n";
  return text;
}

std::string BinaryGarbageIni(bool main_class) {
  std::string text;
  uint32_t state = 0x2545F491u;
  for (size_t i = 0; i < 64 * 1024; ++i) {
    state = state * 1664525u + 1013904223u;  // a fixed linear congruential sequence
    text.push_back(static_cast<char>(state >> 24));
  }
  text[0] = 'G';  // never a byte-order mark
  text += "\r\n[After Garbage]\r\nkey=value after garbage\r\n";
  if (main_class) text += "Main Class=com.example.Main\r\n";
  return text;
}

std::string Utf16LeWithBom(std::string_view utf8) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : U16(utf8)) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

std::vector<IniSample> IniFilesWithoutMainClass() {
  return {
      {"value of one megabyte", HugeValueIni()},
      {"binary garbage", BinaryGarbageIni()},
      {"UTF-16LE without a main class", Utf16LeWithBom("[Java Runtime Environment]\r\nMain Klass=x\r\n")},
      {"lines without '=' or ']'", "[Java Runtime Environment\nMain Class\n[Java Runtime Environment]\nMain Class\n"},
      {"empty main class", "[Java Runtime Environment]\nMain Class=\"\"\n"},
  };
}

std::vector<IniSample> IniFilesWithMainClass() {
  const std::string main_class = "[Java Runtime Environment]\r\nMain Class=com.example.Missing\r\n";
  return {
      {"UTF-16LE with byte-order mark", Utf16LeWithBom(main_class)},
      {"UTF-8 with byte-order mark", std::string("\xEF\xBB\xBF").append(main_class)},
      {"value of one megabyte before the main class", HugeValueIni().append(main_class)},
      {"binary garbage before the main class", BinaryGarbageIni().append(main_class)},
      {"main class in the + section", "[Java Runtime Environment+]\nMain Class=com.example.Missing\n"},
      {"CR line ends and blanks", "  [ Java Runtime Environment ]\r  main class =  com.example.Missing \r"},
  };
}

}  // namespace zev::test
