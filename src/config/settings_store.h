// Reading and writing settings in INI files. A store lives for one reading or writing
// operation and holds nothing open in between; every GetValue goes to the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Reads up to the first four bytes of the file (opened only if it exists, shared with
  // nobody). 0 on success, else the system error code of the failed open or read.
  virtual uint32_t ReadHeader(uint32_t& header) = 0;
  // The value of a key, whole; the empty text when the file, the section or the key is missing.
  virtual std::u16string GetValue(std::u16string_view section, std::u16string_view key) = 0;
  // The file's section names in file order, empty names skipped.
  virtual std::vector<std::u16string> GetSectionNames() = 0;
  // Writes a key, creating the file and the section as needed. True when written.
  virtual bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) = 0;
  // Deletes the file. True when deleted.
  virtual bool EraseFile() = 0;
};

// One INI file through the platform's profile service. The file need not exist.
class IniFileStore : public SettingsStore {
 public:
  explicit IniFileStore(std::u16string path) : path_(std::move(path)) {}

  uint32_t ReadHeader(uint32_t& header) override;
  std::u16string GetValue(std::u16string_view section, std::u16string_view key) override;
  std::vector<std::u16string> GetSectionNames() override;
  bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) override;
  bool EraseFile() override;

  const std::u16string& Path() const { return path_; }

 private:
  const std::u16string path_;
};

// Where a value of the layered store came from.
enum class SettingOrigin { kNowhere, kSection, kPlusSection };

// The INI file beside the launcher, with the "+" rule: a key without a value (or with an
// empty one) in its own section is read from the section of the same name followed by "+".
class LayeredSettingsStore : public IniFileStore {
 public:
  using IniFileStore::IniFileStore;
  std::u16string GetValue(std::u16string_view section, std::u16string_view key) override;
  // GetValue, and which section answered.
  std::u16string Lookup(std::u16string_view section, std::u16string_view key, SettingOrigin& origin);
};

}  // namespace zev
