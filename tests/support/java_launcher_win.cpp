#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/java_launcher.h"

#include "standin/standin_runtime.h"

namespace zev::test {

void JavaLauncher::StageClassFilesIn(const fs::path&) {}

fs::path JavaLauncher::Runtime() const { return Root() / "runtime"; }

void JavaLauncher::Stage(const JavaProgram& program) {
  StageStandinProgram(launcher_, Runtime(), program.standin_variant, program.main_class, program.runtime_lines,
                      program.application_lines);
  defaults_.environment["ZEV_STANDIN_RECORD"] = RecordPath().string();
}

}  // namespace zev::test
