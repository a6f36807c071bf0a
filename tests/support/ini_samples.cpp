#include "support/ini_samples.h"

#include <cstdint>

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

}  // namespace zev::test
