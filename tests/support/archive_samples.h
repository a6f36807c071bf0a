// Zip and tar.gz archives made by the tests: entries of every kind the launcher's readers
// meet (files stored or deflated, folders, links, modes, awkward names), and archives of
// whole folders (a runtime to be fetched). Deflation through zlib, as real archivers do.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zev::test {

struct SampleEntry {
  enum Kind { kFile, kDirectory, kLink };
  std::string name;    // as stored: a folder's name ends with '/' in a zip
  std::string data{};  // a file's bytes, a link's target
  Kind kind = kFile;
  uint32_t mode = 0644;  // the permission bits (a folder's and a link's are added)
  bool deflate = true;   // zip: deflated or stored
  char tar_type = 0;     // tar: a type of the test's own in place of the kind's ('1', '3', ...)
};

// A zip archive of the entries in order; `unix` marks them as made on Unix (the modes
// count), otherwise as made on Windows (no modes, no links).
std::string ZipOf(const std::vector<SampleEntry>& entries, bool unix = true);

// A tar archive (ustar, with a pax header for names of more than 100 bytes), and the same
// compressed as gzip.
std::string TarOf(const std::vector<SampleEntry>& entries);
std::string TarGzOf(const std::vector<SampleEntry>& entries);
std::string GzipOf(const std::string& bytes);

// The entries of a folder and everything below it, each name starting with `top` and '/'
// (folders first, then their contents, in name order), with modes and links as they are.
std::vector<SampleEntry> EntriesOfFolder(const std::filesystem::path& folder, const std::string& top);

}  // namespace zev::test
