// The native library path and the search path as the launcher prepares them for the VM,
// observed in this process: the example of a launcher run in the folder App with the
// runtime Java\jre (C:\App\run.exe and C:\Java\jre on Windows, /app/run and /java/jre in
// the Linux form), its environment changed for real.
#include <gtest/gtest.h>

#include "options/library_path.h"
#include "os/environment.h"
#include "support/prepared_start.h"
#include "support/target.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

using Narrow = std::vector<std::string>;

// A text of a row in the target's form: '~' is the root of the drive or file system, '/'
// the separator, '|' the separator of the lists the launcher makes; the words in braces
// are the example's folders. (The lists of an INI value keep ';' on both targets.)
std::string Native(const std::string& text) {
  const bool windows = Target().windows;
  const std::pair<const char*, const char*> words[] = {
      {"{app}", windows ? "C:\\App\\" : "/app/"},
      {"{jre}", windows ? "C:\\Java\\jre" : "/java/jre"},
      {"{natives}", windows ? "C:\\Natives" : "/natives"},
      {"{tools}", windows ? "C:\\Tools" : "/tools"},
      {"{system}", windows ? "C:\\Windows\\system32;C:\\Windows" : "/usr/bin:/bin"},
      {"{jvm}", windows ? "bin\\server\\jvm.dll" : "lib/server/libjvm.so"},
  };
  std::string native;
  for (const char c : text) {
    native += c == '~'   ? std::string(windows ? "C:\\" : "/")
              : c == '/' ? std::string(1, Target().separator)
              : c == '|' ? std::string(1, Target().list_separator)
                         : std::string(1, c);
  }
  for (const auto& [word, value] : words) {
    for (size_t at = native.find(word); at != std::string::npos; at = native.find(word, at + 1)) {
      native.replace(at, std::string(word).size(), value);
    }
  }
  return native;
}

TEST(OptionsE2E, LibraryPathAndSearchPathOfTheExample) {
  const PreparationEnvironment environment(U16(Native("{system}")));
  struct Case {
    std::string library_path{}, system_path{};
    std::string option{};  // empty: no native library path for the VM
    std::string path{};
  };
  const Case cases[] = {
      {.library_path = "{natives}",
       .system_path = "{tools}",
       .option = "-Djava.library.path={natives}|{app}|.|{system}|{jre}/lib",
       .path = "{tools}|{system}|{jre}/bin"},
      {.library_path = "{natives};",
       .option = "-Djava.library.path={natives}|{app}|.|{system}|{jre}/lib",
       .path = "{system}|{jre}/bin"},
      {.library_path = "~a;~b",
       .system_path = "~t1;~t2;",
       .option = "-Djava.library.path=~a|~b|{app}|.|{system}|{jre}/lib",
       .path = "~t1|~t2|{system}|{jre}/bin"},
      {.library_path = "%ZEV_JVM_HOME%/natives",
       .option = "-Djava.library.path={jre}/natives|{app}|.|{system}|{jre}/lib",
       .path = "{system}|{jre}/bin"},
      {.system_path = "{tools}", .path = "{tools}|{system}|{jre}/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Native(c.library_path));
    os::SetEnvironmentVariable(U16(Target().search_path_variable), U16(Native("{system}")));
    JvmOptionList options;
    PrepareLibraryPathAndEnvironmentFor(U16(Native(c.library_path)), U16(Native(c.system_path)),
                                        U16(Native("{jre}/{jvm}")), U16(Native("{app}")), options);
    EXPECT_EQ(options.Entries(), c.option.empty() ? Narrow{} : Narrow{Native(c.option)});
    EXPECT_EQ(os::GetEnvironmentVariable(u"PATH"), U16(Native(c.path)));
    EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_JVM_PATH"), U16(Native("{jre}/{jvm}")));
    EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_JVM_HOME"), U16(Native("{jre}")));
  }
  // The runtime folder is the JVM library's folder three levels up, whatever it is called.
  JvmOptionList options;
  PrepareLibraryPathAndEnvironmentFor(u"", u"", U16(Native("~Jdk/jre/{jvm}")), U16(Native("{app}")), options);
  EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_JVM_HOME"), U16(Native("~Jdk/jre")));
}

}  // namespace
}  // namespace zev::test
