#include "options/passable_paths.h"

#include "os/trace.h"
#include "util/path.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr char16_t kListSeparator = ListSeparatorOf(kNativePathStyle);

Failure NotPassable(std::u16string_view path) { return Failure(kStrPathNotPassable, {std::u16string(path)}); }

// The entries of a list, the empty ones and an empty last one included, so that joining
// them again gives the list back.
std::vector<std::u16string> ListEntries(const std::u16string& list) {
  std::vector<std::u16string> entries;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find(kListSeparator, start);
    entries.push_back(list.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) return entries;
    start = end + 1;
  }
}

std::u16string JoinList(const std::vector<std::u16string>& entries) {
  std::u16string list;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i != 0) list.push_back(kListSeparator);
    list += entries[i];
  }
  return list;
}

bool IsListOption(std::u16string_view name) { return name == u"java.class.path" || name == u"java.library.path"; }

}  // namespace

std::optional<std::u16string> PassablePath(std::u16string_view path, const NarrowTextRules& rules) {
  if (rules.fits(path)) return std::u16string(path);
  std::optional<std::u16string> short_form = rules.short_form(path);
  if (!short_form) return std::u16string(path);
  if (!rules.fits(*short_form)) {
    os::Trace(u"option path ", os::Quoted(path), u" cannot be passed: no short form fits the code page");
    return std::nullopt;
  }
  os::Trace(u"option path ", os::Quoted(path), u" passed as ", os::Quoted(*short_form));
  return short_form;
}

std::optional<Failure> MakePathPassable(std::u16string& path, const NarrowTextRules& rules) {
  std::optional<std::u16string> passable = PassablePath(path, rules);
  if (!passable) return NotPassable(path);
  path = std::move(*passable);
  return std::nullopt;
}

std::optional<Failure> MakeListPassable(std::u16string& list, const NarrowTextRules& rules, bool keep_unpassable) {
  if (rules.fits(list)) return std::nullopt;
  std::vector<std::u16string> entries = ListEntries(list);
  for (std::u16string& entry : entries) {
    std::optional<std::u16string> passable = PassablePath(entry, rules);
    if (passable) {
      entry = std::move(*passable);
    } else if (!keep_unpassable) {
      return NotPassable(entry);
    }
  }
  list = JoinList(entries);
  return std::nullopt;
}

std::optional<Failure> MakeOptionPassable(std::u16string& option, const NarrowTextRules& rules) {
  if (!StartsWith(option, u"-D") || rules.fits(option)) return std::nullopt;
  const size_t equals = option.find(u'=');
  if (equals == std::u16string::npos) return std::nullopt;
  const std::u16string name = option.substr(2, equals - 2);
  std::u16string value = option.substr(equals + 1);
  std::optional<Failure> failure = IsListOption(name) ? MakeListPassable(value, rules) : MakePathPassable(value, rules);
  if (failure) return failure;
  option = option.substr(0, equals + 1) + value;
  return std::nullopt;
}

}  // namespace zev
