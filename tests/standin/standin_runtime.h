// Staging the stand-in runtime for a Windows end-to-end test: a runtime folder with
// bin\java.dll and bin\server\jvm.dll of a chosen variant ("full", "no_boot_finder",
// "no_default_args", "no_create_vm"), and the record the runtime writes.
#pragma once
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace zev::test {

inline void StageStandinRuntime(const fs::path& folder, const std::string& variant = "full") {
  const fs::path standin = ZEV_STANDIN_DIR;
  fs::create_directories(folder / "bin" / "server");
  fs::copy_file(standin / "java.dll", folder / "bin" / "java.dll", fs::copy_options::overwrite_existing);
  fs::copy_file(standin / variant / "jvm.dll", folder / "bin" / "server" / "jvm.dll",
                fs::copy_options::overwrite_existing);
}

// Whether the record holds these lines one after the other.
inline bool RecordHas(const std::string& record, const std::string& lines) {
  return record.find(lines) != std::string::npos;
}

}  // namespace zev::test
