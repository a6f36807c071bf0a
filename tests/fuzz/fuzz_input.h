// Reading a fuzz input as the fields a target needs, and the checks the targets make.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "util/utf.h"

namespace zev::fuzz {

// The first `count` fields of the input, each ended by a NUL byte (missing ones are empty),
// and what follows them.
struct Fields {
  std::vector<std::string_view> fields;
  std::string_view rest;
};

inline Fields SplitFields(const uint8_t* data, size_t size, size_t count) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Fields out;
  for (size_t i = 0; i < count; ++i) {
    const size_t end = input.find('\0');
    out.fields.push_back(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  out.rest = input;
  return out;
}

// Every piece of the bytes between NUL bytes (one empty piece for no bytes).
inline std::vector<std::string_view> Pieces(std::string_view bytes) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t end = bytes.find('\0', start);
    pieces.push_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A field as launcher text: after a leading 0x01 byte, UTF-16 code units (little-endian, so
// any unit at all, lone surrogates too); otherwise UTF-8, as the Linux system gives text.
inline std::u16string Text(std::string_view bytes) {
  if (bytes.empty() || bytes.front() != '\x01') return Utf8ToUtf16(bytes);
  std::u16string text;
  for (size_t i = 1; i + 1 < bytes.size(); i += 2) {
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return text;
}

// A property that failed: says which and ends the run, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* property) {
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

inline void Check(bool holds, const char* property) {
  if (!holds) Fail(property);
}

// A folder of this run's own in the temporary folder, made on first use and removed when
// the run ends (kept on the heap: the exit handler runs after static objects are gone).
inline std::string* scratch_folder = nullptr;

inline void RemoveScratchFolder() {
  if (scratch_folder != nullptr) std::filesystem::remove_all(*scratch_folder);
}

inline const std::string& ScratchFolder() {
  if (scratch_folder == nullptr) {
    auto* name = new std::string((std::filesystem::temp_directory_path() / "zevfuzz-XXXXXX").string());
    if (::mkdtemp(name->data()) == nullptr) std::abort();
    scratch_folder = name;
    std::atexit(RemoveScratchFolder);
  }
  return *scratch_folder;
}

}  // namespace zev::fuzz
