#include "sharing/class_data_sharing.h"

#include <optional>
#include <vector>

#include "os/environment.h"
#include "os/files/file_info.h"
#include "os/files/file_lock.h"
#include "os/text.h"
#include "os/trace.h"
#include "sharing/archive_names.h"
#include "sharing/archive_store.h"
#include "sharing/cache_folder.h"
#include "sharing/runtime_facts.h"
#include "sharing/sharing_options.h"
#include "util/path.h"
#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr std::u16string_view kTrace = u"class data sharing: ";

// What each form passes to use an archive and to have one written or recorded. The
// ahead-of-time cache's writing start prints notices on the VM's own output stream that no
// log tag governs ("AOTCache creation is complete", also from the child process that
// assembles the cache, which gets these options too); that output is switched off for
// that start. The class-list forms only record the classes the program loads; the
// runtime's java launcher assembles a static archive from that list afterwards.
struct FormOptions {
  std::u16string_view name{};
  ArchiveKind kind = ArchiveKind::kDynamic;
  std::u16string_view use{};
  std::u16string_view write{};  // none: the VM writes where it reads, or only records
  std::vector<std::u16string_view> write_extra{};
  std::u16string_view record{};                       // the class-list forms: the option naming the list
  std::u16string_view extension{};                    // of the archive's name; none: the kind's
  std::vector<std::u16string_view> assembly_extra{};  // the assembler's options after -Xshare:dump
};

const FormOptions& OptionsOf(SharingForm form) {
  static const FormOptions kArchiveAtExit{.name = u"dynamic archive",
                                          .kind = ArchiveKind::kDynamic,
                                          .use = u"-XX:SharedArchiveFile=",
                                          .write = u"-XX:ArchiveClassesAtExit="};
  static const FormOptions kAutoCreate{
      .name = u"auto-created dynamic archive", .kind = ArchiveKind::kDynamic, .use = u"-XX:SharedArchiveFile="};
  static const FormOptions kAotCache{.name = u"ahead-of-time cache",
                                     .kind = ArchiveKind::kStatic,
                                     .use = u"-XX:AOTCache=",
                                     .write = u"-XX:AOTCacheOutput=",
                                     .write_extra = {u"-XX:+UnlockDiagnosticVMOptions", u"-XX:-DisplayVMOutput"}};
  static const FormOptions kClassList{.name = u"class-list archive",
                                      .kind = ArchiveKind::kStatic,
                                      .use = u"-XX:SharedArchiveFile=",
                                      .record = u"-XX:DumpLoadedClassList=",
                                      .extension = u".jsa"};
  // From 24 the static archive can hold the classes loaded and linked ahead of time, as
  // the ahead-of-time cache does; recording for the cache itself (-XX:AOTMode=record)
  // costs the program's start a dump of its own at exit.
  static const FormOptions kLinkedClassList{.name = u"class-list archive linked ahead of time",
                                            .kind = ArchiveKind::kStatic,
                                            .use = u"-XX:SharedArchiveFile=",
                                            .record = u"-XX:DumpLoadedClassList=",
                                            .extension = u".jsa",
                                            .assembly_extra = {u"-XX:+AOTClassLinking"}};
  switch (form) {
    case SharingForm::kAotCache: return kAotCache;
    case SharingForm::kAutoCreate: return kAutoCreate;
    case SharingForm::kClassList: return kClassList;
    case SharingForm::kLinkedClassList: return kLinkedClassList;
    default: return kArchiveAtExit;
  }
}

// A file of the key: its size and last write, following links as the VM does.
std::optional<KeyedFile> KeyedFileOf(const std::u16string& path) {
  const auto info = os::QueryFileInfo(ApplyLongPathRule(path), true);
  if (!info || info->kind != os::FileKind::kRegular) return std::nullopt;
  return KeyedFile{.path = path, .size = info->size, .modified = info->modified};
}

// The VM refuses to archive with a non-empty folder on the class path, and its creation
// then fails; an empty entry is the current folder. Only files are shared.
std::optional<std::vector<KeyedFile>> ClassPathFiles(const std::optional<std::u16string>& class_path) {
  const std::u16string separator(1, ListSeparatorOf(kNativePathStyle));
  if (!class_path || class_path->empty() || EndsWith(*class_path, separator)) {
    os::Trace(kTrace, u"skipped: the class path names the current folder");
    return std::nullopt;
  }
  std::vector<KeyedFile> files;
  for (const std::u16string& entry : SplitString(*class_path, separator)) {
    std::optional<KeyedFile> file = KeyedFileOf(entry);
    if (!file) {
      os::Trace(kTrace, u"skipped: class path entry ", os::Quoted(entry), u" is not a file");
      return std::nullopt;
    }
    files.push_back(std::move(*file));
  }
  return files;
}

std::optional<ArchiveKeyInputs> KeyInputsOf(const SharingRequest& request, const FormOptions& form,
                                            const OptionScan& scan) {
  std::optional<KeyedFile> library = KeyedFileOf(request.jvm_library_path);
  if (!library) {
    os::Trace(kTrace, u"skipped: the JVM library cannot be examined");
    return std::nullopt;
  }
  std::optional<std::vector<KeyedFile>> class_path = ClassPathFiles(scan.class_path);
  if (!class_path) return std::nullopt;
  return ArchiveKeyInputs{.form = std::u16string(form.name),
                          .jvm_library = std::move(*library),
                          .class_path = std::move(*class_path),
                          .archiving_options = scan.archiving_options};
}

// The VM reads option text in the narrow code page: a path that does not survive the
// conversion, or one longer than the VM is trusted with, would name another file. So
// would one with '%': the VM puts its process id in place of "%p" in the name of an
// ahead-of-time cache it writes.
bool VmCanOpen(const std::u16string& path) {
  // Room for the temporary names and the training record's ".<process>-<n>.tmp.config".
  constexpr size_t kLongestSuffix = 32;
  return path.size() + kLongestSuffix <= kLongestArchivePath && path.find(u'%') == std::u16string::npos &&
         os::FitsNarrowText(path);
}

std::optional<ArchiveSlot> SlotFor(const SharingRequest& request, const FormOptions& form, const OptionScan& scan) {
  const std::optional<ArchiveKeyInputs> inputs = KeyInputsOf(request, form, scan);
  if (!inputs) return std::nullopt;
  if (!PrepareCacheFolder(request.cache_root, request.cache_folder)) {
    os::Trace(kTrace, u"skipped: the cache folder ", os::Quoted(request.cache_folder),
              u" cannot be created or is not the user's own");
    return std::nullopt;
  }
  ArchiveSlot slot{.folder = request.cache_folder,
                   .prefix = ArchivePrefix(request.executable_path),
                   .key = ArchiveKey(*inputs),
                   .kind = form.kind,
                   .extension = std::u16string(form.extension)};
  if (!VmCanOpen(slot.ArchivePath())) {
    os::Trace(kTrace, u"skipped: the VM cannot be given the path ", os::Quoted(slot.ArchivePath()));
    return std::nullopt;
  }
  return slot;
}

enum class Existing : uint8_t { kUse, kWrite, kSkip };

bool RemoveArchive(const std::u16string& archive) {
  if (os::RemoveFile(ApplyLongPathRule(archive))) return true;
  os::Trace(kTrace, u"skipped: ", os::Quoted(archive), u" is unusable and cannot be removed");
  return false;
}

// A start that used the archive ended without removing its marker: a damaged archive
// whose header is intact crashes the VM at every start, so the archive goes and this start
// has a fresh one made. A start that was killed costs a new archive too.
Existing UnlessUsedByAnAbnormalEnd(const std::u16string& archive, const ArchiveSlot& slot) {
  const std::optional<uint32_t> process = EndedAbnormallyWithArchive(slot);
  if (!process) return Existing::kUse;
  if (!RemoveArchive(archive)) return Existing::kSkip;
  os::Trace(kTrace, os::Quoted(archive), u" was in use by a start that did not end normally (process ", *process,
            u"): it is replaced");
  return Existing::kWrite;
}

// What the slot's archive allows: using it, writing one (a broken one is removed first),
// or nothing, when a broken one cannot be removed (someone else's file in a shared
// folder): the VM could not write that name either.
Existing ExistingArchive(const ArchiveSlot& slot) {
  const std::u16string archive = slot.ArchivePath();
  switch (ArchiveStateOf(archive, slot.kind)) {
    case ArchiveState::kUsable: return UnlessUsedByAnAbnormalEnd(archive, slot);
    case ArchiveState::kBroken:
      if (!RemoveArchive(archive)) return Existing::kSkip;
      os::Trace(kTrace, os::Quoted(archive), u" was damaged, incomplete or not the user's own: it is replaced");
      return Existing::kWrite;
    case ArchiveState::kMissing: break;
  }
  return Existing::kWrite;
}

// Clears what older keys and failed writes left and reserves a temporary name; nothing
// when no archive can be written now.
std::optional<std::u16string> PrepareWriting(const ArchiveSlot& slot) {
  RemoveStaleFiles(slot);
  if (!HasRoomForArchive(slot)) {
    os::Trace(kTrace, u"skipped: too little free space for an archive in ", os::Quoted(slot.folder));
    return std::nullopt;
  }
  std::optional<std::u16string> temporary = ReserveTemporaryName(slot);
  if (!temporary) os::Trace(kTrace, u"skipped: nothing can be written in ", os::Quoted(slot.folder));
  return temporary;
}

std::vector<std::u16string> WritingOptions(const FormOptions& form, const std::u16string& target) {
  std::vector<std::u16string> options{std::u16string(form.write) + target};
  for (std::u16string_view extra : form.write_extra) options.emplace_back(extra);
  return options;
}

// The archive's use by this process's VM, marked for the start after it when the VM is this
// process's own.
SharingPlan UsePlan(const SharingRequest& request, const FormOptions& form, const ArchiveSlot& slot) {
  os::Trace(kTrace, u"using ", os::Quoted(slot.ArchivePath()));
  SharingPlan plan{.options = {std::u16string(form.use) + slot.ArchivePath()}};
  if (request.own_start) plan.end.in_use_marker = MarkArchiveInUse(slot);
  return plan;
}

// The forms that have the VM write under a temporary name, which a later start moves in.
SharingPlan MovedArchivePlan(const SharingRequest& request, const FormOptions& form, const ArchiveSlot& slot) {
  const Existing existing = ExistingArchive(slot);
  if (existing == Existing::kSkip) return {};
  if (existing == Existing::kUse || AdoptWrittenArchive(slot)) return UsePlan(request, form, slot);
  const std::optional<std::u16string> temporary = PrepareWriting(slot);
  if (!temporary) return {};
  os::Trace(kTrace, u"the VM writes the ", form.name, u" at exit: ", os::Quoted(*temporary));
  return SharingPlan{.options = WritingOptions(form, *temporary)};
}

// The VM reads the archive when it is usable and writes it in place at exit otherwise, so
// the name must be writable before the VM is created: its creation fails when it is not.
SharingPlan AutoCreatePlan(const SharingRequest& request, const FormOptions& form, const ArchiveSlot& slot) {
  const std::u16string archive = slot.ArchivePath();
  const Existing existing = ExistingArchive(slot);
  if (existing == Existing::kSkip) return {};
  SharingPlan plan;
  if (existing == Existing::kWrite) {
    const std::optional<std::u16string> probe = PrepareWriting(slot);
    if (!probe) return {};
    os::RemoveFile(ApplyLongPathRule(*probe));
    os::Trace(kTrace, u"the VM writes the ", form.name, u" at exit: ", os::Quoted(archive));
  } else {
    plan = UsePlan(request, form, slot);
  }
  plan.options = {u"-XX:+AutoCreateSharedArchive", std::u16string(form.use) + archive};
  return plan;
}

// The runtime's java launcher given what fits the archive to the program's VM, the list,
// the temporary name and the same class path.
ArchiveAssembly AssemblyOf(const SharingRequest& request, const FormOptions& form, const ArchiveSlot& slot,
                           const OptionScan& scan, const std::u16string& temporary) {
  ArchiveAssembly assembly{.java = JavaLauncherOf(request.jvm_library_path),
                           .arguments = scan.assembly_options,
                           .record = temporary + u".config",
                           .output = temporary,
                           .slot = slot};
  assembly.arguments.emplace_back(u"-Xshare:dump");
  for (std::u16string_view extra : form.assembly_extra) assembly.arguments.emplace_back(extra);
  assembly.arguments.push_back(u"-XX:SharedClassListFile=" + assembly.record);
  assembly.arguments.push_back(u"-XX:SharedArchiveFile=" + temporary);
  assembly.arguments.insert(assembly.arguments.end(), {u"-cp", scan.class_path.value_or(u"")});
  return assembly;
}

// The class-list forms: an archive assembled apart is there (or moved in), or the VM
// records the classes and the assembler comes after it. While an assembler of the key runs
// (its lock is held) this start neither uses nor records anything; under the lock no other
// start can start one while this one clears and reserves names.
SharingPlan ClassListPlan(const SharingRequest& request, const FormOptions& form, const ArchiveSlot& slot,
                          const OptionScan& scan) {
  const Existing existing = ExistingArchive(slot);
  if (existing == Existing::kSkip) return {};
  if (existing == Existing::kUse) return UsePlan(request, form, slot);
  std::optional<os::FileLock> lock = os::FileLock::TryAcquire(ApplyLongPathRule(slot.LockPath()));
  if (!lock) {
    os::Trace(kTrace, u"skipped: the archive's assembler still runs (", os::Quoted(slot.LockPath()), u" is held)");
    return {};
  }
  if (AdoptWrittenArchive(slot)) {
    lock->RemoveAndRelease();
    return UsePlan(request, form, slot);
  }
  const std::optional<std::u16string> temporary = PrepareWriting(slot);
  lock->RemoveAndRelease();
  if (!temporary) return {};
  SharingPlan plan{.options = {std::u16string(form.record) + *temporary + u".config"}};
  plan.end.assembly = AssemblyOf(request, form, slot, scan, *temporary);
  os::Trace(kTrace, u"recording for the archive: ", os::Quoted(plan.end.assembly->record), u"; the assembler writes ",
            os::Quoted(*temporary), u" after the program");
  return plan;
}

bool IsClassListForm(SharingForm form) {
  return form == SharingForm::kClassList || form == SharingForm::kLinkedClassList;
}

void AppendWords(std::vector<std::u16string>& options, std::u16string_view variable) {
  const std::optional<std::u16string> value = os::GetEnvironmentVariable(variable);
  if (!value) return;
  for (std::u16string& word : SplitEnvironmentOptions(*value)) options.push_back(std::move(word));
}

}  // namespace

SharingPlan PlanClassDataSharing(const SharingRequest& request) {
  const RuntimeFacts runtime = ReadRuntimeFacts(request.jvm_library_path);
  const SharingForm form = SharingFormFor(runtime, request.own_start && !request.service);
  if (form == SharingForm::kNone) {
    os::Trace(kTrace, u"skipped: the runtime is no HotSpot VM of version 13 or later (version ",
              runtime.feature_version, u", HotSpot ", runtime.hotspot, u")");
    return {};
  }
  const OptionScan scan = ScanOptions(request.options);
  if (!scan.configured_sharing.empty()) {
    os::Trace(kTrace, u"skipped: the configuration sets ", os::Quoted(scan.configured_sharing));
    return {};
  }
  const FormOptions& options_of_form = OptionsOf(form);
  const std::optional<ArchiveSlot> slot = SlotFor(request, options_of_form, scan);
  if (!slot) return {};
  SharingPlan plan = IsClassListForm(form)              ? ClassListPlan(request, options_of_form, *slot, scan)
                     : form == SharingForm::kAutoCreate ? AutoCreatePlan(request, options_of_form, *slot)
                                                        : MovedArchivePlan(request, options_of_form, *slot);
  if (!plan.options.empty()) plan.options.push_back(ArchiveLogOption(runtime.feature_version));
  return plan;
}

std::vector<std::u16string> ClassDataSharingOptions(const SharingRequest& request) {
  return PlanClassDataSharing(request).options;
}

SharingRequest SharingRequestFor(const std::u16string& executable_path, const LauncherSettings& settings,
                                 const std::u16string& jvm_library_path, const std::vector<std::string>& option_list) {
  SharingRequest request{.jvm_library_path = jvm_library_path,
                         .cache_root = CacheRoot(),
                         .executable_path = executable_path,
                         .own_start = true,
                         .service = settings.service};
  AppendWords(request.options, u"JAVA_TOOL_OPTIONS");
  for (const std::string& option : option_list) request.options.push_back(os::FromNarrow(option));
  AppendWords(request.options, u"_JAVA_OPTIONS");
  request.cache_folder = CacheFolderIn(request.cache_root, settings.product_name, settings.product_code);
  return request;
}

}  // namespace zev
