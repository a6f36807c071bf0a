#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/inspector.h"

#include "support/process_win.h"
#include "support/test_support.h"
#include "util/command_quoting.h"

namespace zev::test {

InspectorResult RunConsoleProgram(const std::filesystem::path& program, const std::vector<std::string>& words,
                                  const LaunchOptions& options) {
  const TempDir streams;
  std::vector<std::u16string> line{PathText(program)};
  for (const std::string& word : words) line.push_back(U16(word));
  const std::u16string command = JoinWindowsCommandLine(line);
  // cmd takes the line between the outer quotation marks as it stands.
  const std::wstring arguments = L"/c \"" + std::wstring(command.begin(), command.end()) + L" > \"" +
                                 (streams / "out.txt").wstring() + L"\" 2> \"" + (streams / "err.txt").wstring() +
                                 L"\"\"";
  WinProcessOptions process{.working_directory = options.working_directory};
  for (const auto& [name, value] : options.environment) {
    const std::u16string wide_name = U16(name);
    const std::u16string wide_value = U16(value.value_or(""));
    process.environment[std::wstring(wide_name.begin(), wide_name.end())] =
        value ? std::optional<std::wstring>(std::wstring(wide_value.begin(), wide_value.end())) : std::nullopt;
  }
  InspectorResult result;
  result.exit_code = RunToExit(L"C:\\windows\\system32\\cmd.exe", arguments, process).value_or(0xDEADBEEF);
  result.out = ReadFile(streams / "out.txt");
  result.err = ReadFile(streams / "err.txt");
  return result;
}

}  // namespace zev::test
