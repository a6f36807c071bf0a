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

// A launcher folder whose INI starts `main_class` on a stand-in runtime of `variant` in
// `runtime` ("JRE Path"), with further lines for [Java Runtime Environment] and
// [Application], and an empty app.jar as its class path.
inline void StageStandinProgram(const StagedLauncher& launcher, const fs::path& runtime, const std::string& variant,
                                const std::string& main_class, const std::string& runtime_lines,
                                const std::string& application_lines) {
  StageStandinRuntime(runtime, variant);
  // With a byte-order mark, so the profile service reads the file as UTF-8.
  launcher.WriteIni("\xEF\xBB\xBF[Java Runtime Environment]\nMain Class=" + main_class +
                    "\nJRE Path=" + runtime.string() + "\\\n" + runtime_lines +
                    "\n[Class Path]\nClass Path=\\app.jar\n[Application]\n" + application_lines + "\n");
  WriteFile(launcher.Folder() / "app.jar", "");
}

// Whether the record holds these lines one after the other.
inline bool RecordHas(const std::string& record, const std::string& lines) {
  return record.find(lines) != std::string::npos;
}

}  // namespace zev::test
