#include "tools/inspect/ini_check.h"

#include <algorithm>
#include <unordered_set>

#include "config/ini_keys.h"
#include "config/launcher_configuration.h"
#include "config/settings_readers.h"
#include "config/settings_store.h"
#include "os/files/profile.h"
#include "runtime/fetch/fetch_plan.h"
#include "runtime/jre_not_found_dialog.h"
#include "util/java_version.h"
#include "util/strings.h"
#include "util/web_address.h"

namespace zev::inspect {

namespace {

char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The names met so far, as the launcher matches them (ASCII letters folded): a file of many
// keys is checked in time that grows with its size, not with its square.
class NamesSeen {
 public:
  // False when the name was met before.
  bool FirstTime(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = Folded(c);
    return names_.insert(std::move(folded)).second;
  }

 private:
  std::unordered_set<std::u16string> names_;
};

std::u16string Bracketed(const std::u16string& name) { return name.empty() ? name : u"[" + name + u"]"; }

std::vector<std::u16string_view> KnownSections() {
  std::vector<std::u16string_view> sections;
  for (const KnownKey& known : kKnownKeys) {
    if (std::find(sections.begin(), sections.end(), known.section) == sections.end()) sections.push_back(known.section);
  }
  return sections;
}

// The known section a written name stands for: itself, or its "+" form where the section
// has keys that take one. Empty when the launcher reads no such section.
std::u16string_view SectionMeant(std::u16string_view written, bool& plus) {
  plus = !written.empty() && written.back() == u'+';
  const std::u16string_view base = plus ? written.substr(0, written.size() - 1) : written;
  for (const KnownKey& known : kKnownKeys) {
    if (EqualsIgnoringCase(known.section, base) && (!plus || known.plus_section)) return known.section;
  }
  return {};
}

const KnownKey* FindKnownKey(std::u16string_view section, std::u16string_view key) {
  for (const KnownKey& known : kKnownKeys) {
    if (EqualsIgnoringCase(known.section, section) && EqualsIgnoringCase(known.key, key)) return &known;
  }
  return nullptr;
}

std::vector<std::u16string_view> KeysOf(std::u16string_view section, bool plus) {
  std::vector<std::u16string_view> keys;
  for (const KnownKey& known : kKnownKeys) {
    if (known.section == section && (!plus || known.plus_section)) keys.push_back(known.key);
  }
  return keys;
}

// A key the launcher reads in another section than the one it is written in.
std::u16string_view HomeSectionOf(std::u16string_view key) {
  for (const KnownKey& known : kKnownKeys) {
    if (EqualsIgnoringCase(known.key, key)) return known.section;
  }
  return {};
}

void CheckKey(const std::u16string& section, std::u16string_view meant, bool plus, const std::u16string& key,
              std::vector<IniFinding>& findings) {
  const KnownKey* known = FindKnownKey(meant, key);
  if (known != nullptr && (!plus || known->plus_section)) return;
  IniFinding finding{.kind = IniFinding::Kind::kUnknownKey, .section = section, .key = key};
  const std::u16string_view home = HomeSectionOf(key);
  if (!home.empty()) {
    finding.kind = IniFinding::Kind::kWrongSection;
    finding.suggestion = u"[" + std::u16string(home) + u"]";
    finding.text = u"\"" + key + u"\" is read from [" + std::u16string(home) + u"] only, not from [" + section + u"]";
  } else {
    finding.suggestion = ClosestName(key, KeysOf(meant, plus));
    finding.text = u"the launcher reads no key \"" + key + u"\" in [" + section + u"]";
  }
  findings.push_back(std::move(finding));
}

void CheckSection(const std::u16string& ini_path, const std::u16string& section, std::vector<IniFinding>& findings) {
  bool plus = false;
  const std::u16string_view meant = SectionMeant(section, plus);
  if (meant.empty()) {
    const std::u16string_view base = !section.empty() && section.back() == u'+'
                                         ? std::u16string_view(section).substr(0, section.size() - 1)
                                         : std::u16string_view(section);
    const bool known_without_plus = !SectionMeant(base, plus).empty();
    findings.push_back({.kind = IniFinding::Kind::kUnknownSection,
                        .section = section,
                        .suggestion = known_without_plus ? u"[" + std::u16string(base) + u"]"
                                                         : Bracketed(ClosestName(section, KnownSections())),
                        .text = known_without_plus ? u"[" + section + u"] is not read: the keys of [" +
                                                         std::u16string(base) + u"] come from that section only"
                                                   : u"the launcher reads no section [" + section + u"]"});
    return;
  }
  NamesSeen seen;
  for (const std::u16string& key : os::GetProfileKeyNames(section, ini_path)) {
    if (!seen.FirstTime(key)) {
      findings.push_back({.kind = IniFinding::Kind::kRepeated,
                          .section = section,
                          .key = key,
                          .text = u"\"" + key + u"\" appears again in [" + section + u"]: only the first counts"});
      continue;
    }
    CheckKey(section, meant, plus, key, findings);
  }
}

// A value read as "Yes" in any case: anything else leaves the switch off.
bool FlagKey(std::u16string_view key) {
  return key == kKeyFailureCheck || key == kKeyOverrideWorkingDir || key == kKeyPairReturnCode ||
         key == kKeyEmbeddedJar || key == kKeyPreferNativeSplash;
}

std::u16string ExactWordText(std::u16string_view value, std::u16string_view word, std::u16string_view effect) {
  if (EqualsIgnoringCase(value, word)) {
    return u"\"" + std::u16string(value) + u"\" " + std::u16string(effect) + u": only \"" + std::u16string(word) +
           u"\", written exactly so, counts";
  }
  return u"\"" + std::u16string(value) + u"\" " + std::u16string(effect) + u": only \"" + std::u16string(word) +
         u"\" counts";
}

// Values compared exactly with one word.
struct ExactWord {
  std::u16string_view key;
  std::u16string_view word;
  std::u16string_view effect;  // what any other value means
};

constexpr ExactWord kExactWords[] = {
    {kKeySingleInstance, u"yes", u"leaves single instance off"},
    {kKeyApplicationType, u"service", u"makes an ordinary application"},
    {kKeyOutputAppend, u"yes", u"starts the output file afresh"},
    {kKeyErrorAppend, u"yes", u"starts the error file afresh"},
    {kKeySplashShadow, u"true", u"gives the splash no shadow"},
};

std::u16string CheckVersion(std::u16string_view value, bool maximum) {
  if (value == u"any") return {};
  JavaVersion version;
  if (JavaVersion::Parse(value, maximum ? JavaVersion::kOpen : 0, version)) return {};
  return u"\"" + std::u16string(value) + u"\" is no version: it reads as 0" +
         (maximum ? u", and no runtime is that old" : u"");
}

std::u16string CheckWordList(std::u16string_view value, std::initializer_list<std::u16string_view> words,
                             std::u16string_view effect, bool any_case) {
  for (std::u16string_view word : words) {
    if (any_case ? EqualsIgnoringCase(value, word) : value == word) return {};
  }
  std::u16string text = u"\"" + std::u16string(value) + u"\" is not one of ";
  for (std::u16string_view word : words) text += u"\"" + std::u16string(word) + u"\" ";
  return text + u"(written exactly so): " + std::u16string(effect);
}

std::u16string ValueProblem(std::u16string_view key, std::u16string_view value) {
  for (const ExactWord& exact : kExactWords) {
    if (key == exact.key && value != exact.word) return ExactWordText(value, exact.word, exact.effect);
  }
  if (FlagKey(key) && !IsYes(value)) {
    return u"\"" + std::u16string(value) + u"\" leaves it off: only \"Yes\" (in any case) turns it on";
  }
  if (key == kKeySearchOtherRuntimes && !IsNo(value)) {
    return u"\"" + std::u16string(value) +
           u"\" leaves the search for other runtimes on: only \"No\" (in any case) "
           u"turns it off";
  }
  if (key == kKeyClassDataSharing && !EqualsIgnoringCase(value, u"auto")) {
    return u"\"" + std::u16string(value) +
           u"\" leaves class-data sharing alone: only \"auto\" (in any case) turns it on";
  }
  if (key == kKeyAppUserModelId) {
    const std::u16string fault = AppUserModelIdFault(value);
    if (!fault.empty())
      return u"\"" + std::u16string(value) + u"\" is ignored, the taskbar identity stays the executable's: " + fault;
  }
  if (key == kKeyMinimumVersion || key == kKeyMaximumVersion) return CheckVersion(value, key == kKeyMaximumVersion);
  if (key == kKeyDownloadUrl && !IsWebAddress(value)) {
    return u"\"" + std::u16string(value) +
           u"\" is not an http:// or https:// address: it is ignored, and the "
           u"JRE-not-found dialog links to " +
           std::u16string(kJavaDownloadPage);
  }
  if (const std::optional<std::u16string> problem = RuntimeArchiveKeyProblem(key, value)) {
    return u"\"" + std::u16string(value) + u"\" " + *problem + u": the runtime archive keys are ignored";
  }
  if (key == kKeyJvmSource) {
    return CheckWordList(value, {u"favor_JRE", u"favor_JDK", u"only_JRE", u"only_JDK"}, u"no runtime is searched",
                         false);
  }
  if (key == kKeyJvmType) {
    return CheckWordList(value, {u"server", u"favor_server"}, u"any type, client first", false);
  }
  if (key == kKeyVmProvider) {
    return CheckWordList(value, {u"jrockit", u"ibm", u"favor_sun", u"favor_jrockit", u"favor_ibm", u"any"},
                         u"JavaSoft runtimes, as without the key", true);
  }
  return {};
}

}  // namespace

size_t EditDistance(std::u16string_view a, std::u16string_view b, size_t limit) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    size_t smallest = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t change = diagonal + (Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
      smallest = std::min(smallest, row[j]);
    }
    // No later row is smaller than this one's smallest entry.
    if (smallest >= limit) return limit;
  }
  return std::min(row[b.size()], limit);
}

std::u16string ClosestName(std::u16string_view name, const std::vector<std::u16string_view>& candidates) {
  std::u16string_view best;
  size_t best_distance = SIZE_MAX;
  for (std::u16string_view candidate : candidates) {
    // The distance is at least the difference in length: such a candidate cannot be closer.
    const size_t apart =
        name.size() > candidate.size() ? name.size() - candidate.size() : candidate.size() - name.size();
    if (apart >= best_distance) continue;
    const size_t distance = EditDistance(name, candidate, best_distance);
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  // A third of the name may differ: "Prefered versions" is "Preferred versions", "Cmd" is no
  // misspelling of "Cmdline".
  const size_t allowed = std::max<size_t>(1, std::min(name.size(), best.size()) / 3);
  return best_distance <= allowed ? std::u16string(best) : std::u16string();
}

std::vector<IniFinding> CheckValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  if (value.empty()) return {};
  const std::u16string problem = ValueProblem(key, value);
  if (problem.empty()) return {};
  return {{.kind = IniFinding::Kind::kValue,
           .section = std::u16string(section),
           .key = std::u16string(key),
           .text = problem}};
}

std::vector<IniFinding> CheckIniFile(const std::u16string& ini_path) {
  std::vector<IniFinding> findings;
  NamesSeen seen;
  for (const std::u16string& section : IniFileStore(ini_path).GetSectionNames()) {
    if (!seen.FirstTime(section)) {
      findings.push_back({.kind = IniFinding::Kind::kRepeated,
                          .section = section,
                          .text = u"[" + section + u"] appears again: only its first occurrence is read"});
      continue;
    }
    CheckSection(ini_path, section, findings);
  }
  return findings;
}

}  // namespace zev::inspect
