#include "support/archive_samples.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "support/test_support.h"

namespace zev::test {

namespace {

void Put(std::string& bytes, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i, value >>= 8) bytes.push_back(static_cast<char>(value & 0xFF));
}

// Deflate data: raw (zip) or with a gzip wrapper.
std::string Deflated(const std::string& data, bool gzip) {
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, gzip ? MAX_WBITS + 16 : -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&stream, data.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

uint32_t ModeOf(const SampleEntry& entry) {
  const uint32_t type = entry.kind == SampleEntry::kDirectory ? 0040000
                        : entry.kind == SampleEntry::kLink    ? 0120000
                                                              : 0100000;
  return type | (entry.kind == SampleEntry::kLink ? 0777 : entry.mode);
}

void Octal(std::string& header, size_t at, size_t width, uint64_t value) {
  std::snprintf(header.data() + at, width, "%0*llo", static_cast<int>(width - 1),
                static_cast<unsigned long long>(value));
}

std::string TarHeader(const std::string& name, char type, uint64_t size, uint32_t mode, const std::string& link) {
  std::string header(512, '\0');
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 100), header.begin());
  Octal(header, 100, 8, mode & 07777);
  Octal(header, 108, 8, 1000);
  Octal(header, 116, 8, 1000);
  Octal(header, 124, 12, size);
  Octal(header, 136, 12, 1700000000);
  header[156] = type;
  std::copy_n(link.begin(), std::min<size_t>(link.size(), 100), header.begin() + 157);
  std::copy_n(
      "ustar\0"
      "00",
      8, header.begin() + 257);
  std::fill_n(header.begin() + 148, 8, ' ');
  unsigned sum = 0;
  for (const char c : header) sum += static_cast<unsigned char>(c);
  std::snprintf(header.data() + 148, 8, "%06o", sum);
  return header;
}

void Padded(std::string& tar, const std::string& data) {
  tar += data;
  tar.append((512 - data.size() % 512) % 512, '\0');
}

// A pax record "<length> key=value\n", whose length counts itself.
std::string PaxRecord(const std::string& key, const std::string& value) {
  const std::string body = " " + key + "=" + value + "\n";
  size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

}  // namespace

std::string ZipOf(const std::vector<SampleEntry>& entries, bool unix) {
  std::string archive, directory;
  for (const SampleEntry& entry : entries) {
    const bool deflate = entry.deflate && entry.kind == SampleEntry::kFile;
    const std::string data = deflate ? Deflated(entry.data, false) : entry.data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    const uint64_t local_at = archive.size();
    for (std::string* record : {&archive, &directory}) {
      const bool central = record == &directory;
      Put(*record, central ? 0x02014B50 : 0x04034B50, 4);
      if (central) Put(*record, (unix ? 3u : 0u) << 8 | 20, 2);
      Put(*record, 20, 2);
      Put(*record, 0, 2);                // flags
      Put(*record, deflate ? 8 : 0, 2);  // method
      Put(*record, 0, 4);                // time and date
      Put(*record, crc, 4);
      Put(*record, data.size(), 4);
      Put(*record, entry.data.size(), 4);
      Put(*record, entry.name.size(), 2);
      Put(*record, 0, 2);  // extra
      if (central) {
        Put(*record, 0, 2);  // comment
        Put(*record, 0, 2);  // disk
        Put(*record, 0, 2);  // internal attributes
        Put(*record, unix ? uint64_t{ModeOf(entry)} << 16 : (entry.kind == SampleEntry::kDirectory ? 0x10 : 0), 4);
        Put(*record, local_at, 4);
      }
      *record += entry.name;
    }
    archive += data;
  }
  const uint64_t directory_at = archive.size();
  archive += directory;
  Put(archive, 0x06054B50, 4);
  Put(archive, 0, 4);
  Put(archive, entries.size(), 2);
  Put(archive, entries.size(), 2);
  Put(archive, directory.size(), 4);
  Put(archive, directory_at, 4);
  Put(archive, 0, 2);
  return archive;
}

std::string TarOf(const std::vector<SampleEntry>& entries) {
  std::string tar;
  for (const SampleEntry& entry : entries) {
    char type = entry.kind == SampleEntry::kDirectory ? '5' : entry.kind == SampleEntry::kLink ? '2' : '0';
    if (entry.tar_type != 0) type = entry.tar_type;
    if (entry.name.size() > 100 || (entry.data.size() > 100 && entry.kind == SampleEntry::kLink)) {
      std::string records = PaxRecord("path", entry.name);
      if (entry.kind == SampleEntry::kLink) records += PaxRecord("linkpath", entry.data);
      tar += TarHeader("PaxHeader", 'x', records.size(), 0644, "");
      Padded(tar, records);
    }
    const bool file = entry.kind == SampleEntry::kFile;
    tar += TarHeader(entry.name, type, file ? entry.data.size() : 0, ModeOf(entry), file ? "" : entry.data);
    if (file) Padded(tar, entry.data);
  }
  tar.append(1024, '\0');
  return tar;
}

std::string TarGzOf(const std::vector<SampleEntry>& entries) { return GzipOf(TarOf(entries)); }

std::string GzipOf(const std::string& bytes) { return Deflated(bytes, true); }

std::vector<SampleEntry> EntriesOfFolder(const std::filesystem::path& folder, const std::string& top) {
  std::vector<SampleEntry> entries{{.name = top + "/", .kind = SampleEntry::kDirectory, .mode = 0755}};
  std::vector<std::filesystem::path> paths;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) paths.push_back(item.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    const std::string name = top + "/" + std::filesystem::relative(path, folder).generic_string();
    const auto status = std::filesystem::symlink_status(path);
    const uint32_t mode = static_cast<uint32_t>(status.permissions()) & 0777;
    if (std::filesystem::is_symlink(status)) {
      entries.push_back(
          {.name = name, .data = std::filesystem::read_symlink(path).string(), .kind = SampleEntry::kLink});
    } else if (std::filesystem::is_directory(status)) {
      entries.push_back({.name = name + "/", .kind = SampleEntry::kDirectory, .mode = mode});
    } else {
      entries.push_back({.name = name, .data = ReadFile(path), .mode = mode});
    }
  }
  return entries;
}

}  // namespace zev::test
