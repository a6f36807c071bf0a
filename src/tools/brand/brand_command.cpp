#include "tools/brand/brand_command.h"

#include "os/console.h"
#include "tools/brand/brand_options.h"
#include "tools/brand/branding.h"
#include "tools/brand/icon_file.h"
#include "tools/brand/target_file.h"
#include "tools/version_line.h"
#include "util/pe_header.h"
#include "util/strings.h"

namespace zev::brand {

namespace {

constexpr char16_t kName[] = u"zevlaunch-brand: ";

int Refuse(const std::u16string& path, const std::u16string& message) {
  os::WriteError(kName + (path.empty() ? message : path + u": " + message) + u"\n");
  return kRefused;
}

// Reads a file the options name and turns it into what branding uses; failures name it.
template <typename Value, typename Convert>
Result<Value> Load(const std::u16string& path, Convert convert) {
  Result<Bytes> bytes = ReadWholeFile(path);
  if (!bytes.Ok()) return bytes.TakeFailure();
  Result<Value> value = convert(std::move(*bytes));
  if (!value.Ok()) return Failure{path + u": " + value.Error()};
  return value;
}

Result<BrandInputs> LoadInputs(const BrandOptions& options) {
  BrandInputs inputs;
  ResourceBranding& resources = inputs.resources;
  if (options.icon) {
    Result<std::vector<IconImage>> icon =
        Load<std::vector<IconImage>>(*options.icon, [](Bytes b) { return ReadIconFile(b); });
    if (!icon.Ok()) return icon.TakeFailure();
    resources.icon = std::move(*icon);
  }
  if (options.jar) {
    Result<Jar> jar = Load<Jar>(*options.jar, [](Bytes b) { return ReadJar(std::move(b)); });
    if (!jar.Ok()) return jar.TakeFailure();
    inputs.jar = std::move(*jar);
  }
  resources.version_strings = options.version_strings;
  if (options.file_version) resources.file_version.emplace(options.file_version->text, options.file_version->number);
  if (options.product_version)
    resources.product_version.emplace(options.product_version->text, options.product_version->number);
  resources.execution_level = options.execution_level;
  resources.code_page = options.code_page;
  resources.dpi_awareness = options.dpi_awareness;
  inputs.subsystem = options.subsystem;
  return inputs;
}

std::u16string Summary(const BrandOptions& options, const BrandInputs& inputs) {
  std::u16string text = u"branded " + options.target;
  if (inputs.resources.icon) text += u"; icon of " + ToDecimalUnsigned(inputs.resources.icon->size()) + u" images";
  if (!options.version_strings.empty())
    text += u"; " + ToDecimalUnsigned(options.version_strings.size()) + u" version strings";
  if (options.file_version) text += u"; file version " + options.file_version->text;
  if (options.product_version) text += u"; product version " + options.product_version->text;
  if (options.execution_level) text += u"; execution level " + Ascii(*options.execution_level);
  if (options.code_page)
    text += options.code_page == CodePage::kUtf8 ? u"; code page UTF-8" : u"; the system's code page";
  if (options.dpi_awareness) text += u"; DPI awareness " + Ascii(DpiAwarenessName(*options.dpi_awareness));
  if (options.jar) text += u"; embedded " + *options.jar;
  if (options.subsystem)
    text += options.subsystem == kPeSubsystemWindowsConsole ? u"; console subsystem" : u"; windows subsystem";
  return text + u"\n";
}

}  // namespace

int RunBrandCommand(const std::vector<std::u16string>& arguments) {
  // Alone, --version asks for the command's own version; with a value it sets a version string.
  if (arguments.size() == 1 && arguments[0] == u"--version") {
    os::WriteOutput(VersionLine(u"zevlaunch-brand"));
    return kBranded;
  }
  Result<BrandOptions> options = ParseBrandOptions(arguments);
  if (!options.Ok()) {
    os::WriteError(kName + options.Error() + u"\n");
    return kWrongCommandLine;
  }
  if (options->help) {
    os::WriteOutput(BrandUsage());
    return kBranded;
  }
  Result<BrandInputs> inputs = LoadInputs(*options);
  if (!inputs.Ok()) return Refuse({}, inputs.Error());
  Result<Bytes> file = ReadWholeFile(options->target);
  if (!file.Ok()) return Refuse({}, file.Error());
  Result<Bytes> branded = BrandExecutable(*file, *inputs, options->target);
  if (!branded.Ok()) return Refuse(options->target, branded.Error());
  if (Status replaced = ReplaceWholeFile(options->target, *branded); !replaced.Ok())
    return Refuse({}, replaced.Error());
  os::WriteOutput(Summary(*options, *inputs));
  return kBranded;
}

}  // namespace zev::brand
