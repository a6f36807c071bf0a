// A staged launcher that starts one of the test programs on this target's runtime: on
// Linux the installed JDK runs the classes of the test jar (tests/java); on Windows the
// stand-in runtime (tests/standin) runs scripted classes of the same names. What a program
// did shows on Linux in the launch's standard streams, on Windows in the stand-in's record.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/launch.h"
#include "support/test_support.h"

namespace zev::test {

struct JavaProgram {
  std::string main_class{};
  std::string runtime_lines{};           // further lines of [Java Runtime Environment]
  std::string application_lines{};       // the lines of [Application]
  std::string standin_variant = "full";  // Windows: the stand-in jvm.dll the runtime gets
};

class JavaLauncher {
 public:
  explicit JavaLauncher(const JavaProgram& program, std::string app_name = "tool");

  const StagedLauncher& Launcher() const { return launcher_; }
  fs::path Root() const { return launcher_.Root().Path(); }
  // The runtime folder: the installed JDK, or the stand-in runtime below the root.
  fs::path Runtime() const;
  // What every start begins with (on Windows the stand-in's record file); a start's own
  // arguments replace the default ones.
  LaunchOptions& Defaults() { return defaults_; }
  const LaunchOptions& Defaults() const { return defaults_; }

  // Puts the test programs' classes below `folder` as class files, for a start without a
  // class path whose working folder it is (Linux: taken from the test jar; the stand-in
  // runtime needs none).
  static void StageClassFilesIn(const fs::path& folder);

  LaunchResult Run(const std::vector<std::string>& arguments = {}) const;
  LaunchedProcess Start(const std::vector<std::string>& arguments = {}) const;

  // The file the runtime records to (the stand-in runtime; on Linux a program that records
  // its calls is given it), and its text so far.
  fs::path RecordPath() const { return Root() / "record.txt"; }
  std::string Record() const { return ReadFile(RecordPath()); }

 private:
  void Stage(const JavaProgram& program);  // the target's half

  StagedLauncher launcher_;
  LaunchOptions defaults_;
};

}  // namespace zev::test
