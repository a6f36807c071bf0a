#include "tools/brand/branding.h"

#include <algorithm>

#include "tools/brand/elf_image.h"
#include "tools/brand/pe_image.h"
#include "tools/brand/resource_changes.h"
#include "tools/brand/resource_tree.h"
#include "tools/brand/resource_update.h"
#include "util/pe_header.h"
#include "util/strings.h"

namespace zev::brand {

namespace {

// Resources that every build of the launcher carries: the "JRE Not Found" and "Java
// Exception" dialogs and the string table block of its start-up messages.
bool IsLauncher(const std::vector<ResourceEntry>& resources) {
  auto has = [&](uint16_t type, uint16_t id) {
    return std::any_of(resources.begin(), resources.end(), [&](const ResourceEntry& entry) {
      return entry.key.type == ResourceName{.id = type} && entry.key.name == ResourceName{.id = id};
    });
  };
  return has(kTypeDialog, 201) && has(kTypeDialog, 231) && has(kTypeString, 210 / 16 + 1);
}

// The Linux launcher reads the "Embedded Jar" key; its name is in the program as UTF-16.
bool MentionsEmbeddedJar(ByteView file) {
  Bytes needle;
  for (char16_t unit : std::u16string_view(u"Embedded Jar")) AppendU16(needle, unit);
  return std::search(file.begin(), file.end(), needle.begin(), needle.end()) != file.end();
}

bool ChangesResources(const ResourceBranding& branding) {
  return branding.icon || !branding.version_strings.empty() || branding.file_version || branding.product_version ||
         branding.ChangesManifest();
}

// What follows the executable's own data: nothing, or a jar embedded before.
Result<std::optional<Jar>> EmbeddedJar(ByteView file, size_t image_end) {
  if (image_end == file.size()) return std::optional<Jar>();
  Result<Jar> jar = ReadJar(Bytes(file.begin() + static_cast<ptrdiff_t>(image_end), file.end()));
  if (!jar.Ok()) {
    return Failure{u"the file carries " + ToDecimalUnsigned(file.size() - image_end) +
                   u" bytes after its image that are no embedded jar; brand a fresh copy of the launcher"};
  }
  return std::optional<Jar>(std::move(*jar));
}

// The jar goes last as it is, its offsets counting from its own first byte: zip readers
// find such a jar behind other bytes (the JDK's reader by the distance from its central
// directory back to the first local header), and they still find it when a signature is
// appended behind it later. A jar whose offsets count from elsewhere (one embedded with
// absolute offsets by an earlier version) is brought to that form first.
Status AppendJar(Bytes& file, const std::optional<Jar>& jar) {
  if (!jar) return {};
  Result<Bytes> placed = PlaceZip(jar->bytes, jar->layout, 0);
  if (!placed.Ok()) return placed.TakeFailure();
  AppendBytes(file, *placed);
  return {};
}

Result<Bytes> BrandElf(const Bytes& file, const BrandInputs& inputs) {
  // Which file it is comes first: what applies to the launcher matters only for the launcher.
  if (!MentionsEmbeddedJar(file)) return Failure{u"an ELF file, but not the zevlaunch launcher"};
  if (ChangesResources(inputs.resources)) {
    return Failure{
        u"this is the Linux launcher: only --embed-jar applies to it (icon, version, execution level, code page and DPI awareness are Windows resources)"};
  }
  if (inputs.subsystem) {
    return Failure{
        u"this is the Linux launcher: only --embed-jar applies to it (the subsystem belongs to Windows executables)"};
  }
  Result<size_t> end = ElfImageEnd(file);
  if (!end.Ok()) return end.TakeFailure();
  Result<std::optional<Jar>> existing = EmbeddedJar(file, *end);
  if (!existing.Ok()) return existing.TakeFailure();
  Bytes out(file.begin(), file.begin() + static_cast<ptrdiff_t>(*end));
  if (Status appended = AppendJar(out, inputs.jar ? inputs.jar : *existing); !appended.Ok())
    return appended.TakeFailure();
  return out;
}

Status CheckLauncher(ByteView file, const PeImage& image, const std::vector<ResourceEntry>& resources) {
  if (ReadDataDirectory(file, image, kSecurityDirectory).size != 0) {
    return Failure{u"the file is signed; brand and embed the unsigned launcher, then sign it"};
  }
  if (!IsLauncher(resources))
    return Failure{u"a Windows program, but not the zevlaunch launcher (it lacks the launcher's dialogs and messages)"};
  return {};
}

// The sections without the symbol table that GNU linkers append: the resource update
// functions would move the sections and leave the symbol pointer behind.
Bytes SectionsOnly(ByteView file, const PeImage& image) {
  Bytes body(file.begin(), file.begin() + static_cast<ptrdiff_t>(image.sections_end));
  if (image.symbols_end != 0) {
    StoreU32(body, image.SymbolPointerOffset(), 0);
    StoreU32(body, image.SymbolCountOffset(), 0);
  }
  return body;
}

Status ReattachSymbols(Bytes& body, ByteView file, const PeImage& original) {
  Result<PeImage> image = ReadPeImage(body);
  if (!image.Ok()) return image.TakeFailure();
  if (original.symbols_end == 0) return {};
  const auto pointer = static_cast<uint32_t>(body.size());
  body.insert(body.end(), file.begin() + static_cast<ptrdiff_t>(original.symbols_begin),
              file.begin() + static_cast<ptrdiff_t>(original.symbols_end));
  StoreU32(body, image->SymbolPointerOffset(), pointer);
  StoreU32(body, image->SymbolCountOffset(), LoadU32(file, original.SymbolCountOffset()));
  return {};
}

// The one field that makes the image a GUI program or a console program; the headers were
// read already, so the field is there.
void SetSubsystem(Bytes& file, uint16_t subsystem) {
  if (const std::optional<size_t> offset = PeSubsystemOffset(file)) StoreU16(file, *offset, subsystem);
}

Result<Bytes> BrandPe(const Bytes& file, const BrandInputs& inputs, const std::u16string& target) {
  Result<PeImage> image = ReadPeImage(file);
  if (!image.Ok()) return image.TakeFailure();
  Result<std::vector<ResourceEntry>> resources = ReadResources(file, *image);
  if (!resources.Ok()) return resources.TakeFailure();
  if (Status launcher = CheckLauncher(file, *image, *resources); !launcher.Ok()) return launcher.TakeFailure();
  Result<std::optional<Jar>> existing = EmbeddedJar(file, image->image_end);
  if (!existing.Ok()) return existing.TakeFailure();
  Result<ResourceChanges> changes = PlanResourceChanges(*resources, inputs.resources);
  if (!changes.Ok()) return changes.TakeFailure();
  Result<Bytes> body = SectionsOnly(file, *image);
  if (!changes->Empty()) body = UpdateResources(std::move(*body), ApplyResourceChanges(*resources, *changes), target);
  if (!body.Ok()) return body;
  if (Status symbols = ReattachSymbols(*body, file, *image); !symbols.Ok()) return symbols.TakeFailure();
  if (Status appended = AppendJar(*body, inputs.jar ? inputs.jar : *existing); !appended.Ok())
    return appended.TakeFailure();
  if (inputs.subsystem) SetSubsystem(*body, *inputs.subsystem);
  StorePeChecksum(*body, *image);
  return body;
}

}  // namespace

Result<Jar> ReadJar(Bytes bytes) {
  Result<ZipLayout> layout = ReadZipLayout(bytes);
  if (!layout.Ok()) return layout.TakeFailure();
  return Jar{std::move(bytes), std::move(*layout)};
}

Result<Bytes> BrandExecutable(const Bytes& file, const BrandInputs& inputs, const std::u16string& target) {
  if (LooksLikePe(file)) return BrandPe(file, inputs, target);
  if (LooksLikeElf(file)) return BrandElf(file, inputs);
  return Failure{u"not an executable (neither a Windows PE file nor a Linux ELF file)"};
}

}  // namespace zev::brand
