#include "tools/brand/manifest.h"

namespace zev::brand {

namespace {

constexpr std::string_view kElement = "requestedExecutionLevel";

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A start tag: `<name` or `<prefix:name`, up to its '>'.
struct Tag {
  size_t open = 0;      // at its '<'
  size_t name_end = 0;  // just after the element's name
  size_t end = 0;       // at the '>' that closes the tag
  bool Empty(std::string_view text) const { return text[end - 1] == '/'; }
  std::string_view QualifiedName(std::string_view text) const { return text.substr(open + 1, name_end - open - 1); }
};

// The first start tag of an element named `name` that begins in [from, to).
std::optional<Tag> FindStartTag(std::string_view text, std::string_view name, size_t from = 0,
                                size_t to = std::string_view::npos) {
  for (size_t at = text.find(name, from); at != std::string_view::npos && at < to; at = text.find(name, at + 1)) {
    size_t open = at;
    while (open > 0 && IsNameChar(text[open - 1]) && text[open - 1] != '<') --open;
    const bool named_here = open > 0 && text[open - 1] == '<' && (open == at || text[at - 1] == ':');
    const size_t name_end = at + name.size();
    if (!named_here || name_end >= text.size() || IsNameChar(text[name_end])) continue;
    const size_t close = text.find('>', name_end);
    if (close == std::string_view::npos) return std::nullopt;
    return Tag{open - 1, name_end, close};
  }
  return std::nullopt;
}

std::optional<Tag> FindElement(std::string_view text) { return FindStartTag(text, kElement); }

// The value of the attribute `level` inside the tag: [begin, end) of the text between
// its quotes.
struct Span {
  size_t begin = 0, end = 0;
};

std::optional<Span> FindLevel(std::string_view text, const Tag& tag) {
  size_t at = tag.name_end;
  while (at < tag.end) {
    while (at < tag.end && IsBlank(text[at])) ++at;
    const size_t name = at;
    while (at < tag.end && IsNameChar(text[at])) ++at;
    const std::string_view attribute = text.substr(name, at - name);
    while (at < tag.end && IsBlank(text[at])) ++at;
    if (attribute.empty() || at >= tag.end || text[at] != '=') return std::nullopt;
    ++at;
    while (at < tag.end && IsBlank(text[at])) ++at;
    if (at >= tag.end || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
    const size_t value = at + 1;
    const size_t quote = text.find(text[at], value);
    if (quote == std::string_view::npos || quote > tag.end) return std::nullopt;
    if (attribute == "level") return Span{value, quote};
    at = quote + 1;
  }
  return std::nullopt;
}

// Where the closing assembly tag begins; nothing when the text does not end with one.
std::optional<size_t> ClosingAssemblyTag(std::string_view text) {
  const size_t close = text.rfind("</");
  const size_t name_end = close == std::string_view::npos ? close : text.find('>', close);
  if (name_end == std::string_view::npos || !text.substr(close, name_end - close).ends_with("assembly"))
    return std::nullopt;
  return close;
}

Result<std::string> AddTrustInfo(std::string_view text, std::string_view level) {
  const std::optional<size_t> close = ClosingAssemblyTag(text);
  if (!close) return Failure{u"the application manifest has no closing assembly tag"};
  if (text.find("trustInfo") != std::string_view::npos) {
    return Failure{u"the application manifest has a trustInfo block without requestedExecutionLevel"};
  }
  std::string out(text.substr(0, *close));
  out += "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n    <security>\n      <requestedPrivileges>\n";
  out += "        <requestedExecutionLevel level=\"" + std::string(level) + "\" uiAccess=\"false\"/>\n";
  out += "      </requestedPrivileges>\n    </security>\n  </trustInfo>\n";
  out += text.substr(*close);
  return out;
}

// An element with its content: [begin, end) is all of it, [content_begin, content_end)
// what stands between its tags (empty and at the tag's "/>" for an empty-element tag).
struct Element {
  Tag tag{};
  size_t content_begin = 0, content_end = 0, end = 0;
};

std::optional<Element> FindWholeElement(std::string_view text, std::string_view name, size_t from = 0,
                                        size_t to = std::string_view::npos) {
  const std::optional<Tag> tag = FindStartTag(text, name, from, to);
  if (!tag) return std::nullopt;
  if (tag->Empty(text)) return Element{*tag, tag->end - 1, tag->end - 1, tag->end + 1};
  const std::string closing = "</" + std::string(tag->QualifiedName(text));
  for (size_t at = text.find(closing, tag->end); at != std::string_view::npos; at = text.find(closing, at + 1)) {
    size_t after = at + closing.size();
    while (after < text.size() && IsBlank(text[after])) ++after;
    if (after < text.size() && text[after] == '>') return Element{*tag, tag->end + 1, at, after + 1};
  }
  return std::nullopt;
}

// The element's text replaced by `value`; an empty-element tag gets content and a closing tag.
std::string SetContent(std::string_view text, const Element& element, std::string_view value) {
  std::string out(text);
  if (element.tag.Empty(text)) {
    return out.replace(element.tag.end - 1, 2,
                       ">" + std::string(value) + "</" + std::string(element.tag.QualifiedName(text)) + ">");
  }
  return out.replace(element.content_begin, element.content_end - element.content_begin, value);
}

// The element taken out, and the line it stood on when it stood alone there.
std::string RemoveElement(std::string_view text, const Element& element) {
  size_t begin = element.tag.open, end = element.end;
  while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
  size_t after = end;
  while (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '\r')) ++after;
  if ((begin == 0 || text[begin - 1] == '\n') && after < text.size() && text[after] == '\n') {
    end = after + 1;
  } else {
    begin = element.tag.open;
  }
  return std::string(text.substr(0, begin)) + std::string(text.substr(end));
}

// One of the settings a manifest's windowsSettings element holds.
struct WindowSetting {
  std::string_view name;
  std::string_view xml_namespace;
};

constexpr WindowSetting kActiveCodePage{"activeCodePage", "http://schemas.microsoft.com/SMI/2019/WindowsSettings"};
constexpr WindowSetting kDpiAware{"dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"};
constexpr WindowSetting kDpiAwareness{"dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"};

std::string SettingElement(const WindowSetting& setting, std::string_view value) {
  return "<" + std::string(setting.name) + " xmlns=\"" + std::string(setting.xml_namespace) + "\">" +
         std::string(value) + "</" + std::string(setting.name) + ">";
}

// The manifest with a windowsSettings element to put settings in.
Result<Element> WindowsSettings(std::string& text) {
  if (std::optional<Element> settings = FindWholeElement(text, "windowsSettings")) {
    if (!settings->tag.Empty(text)) return *settings;
    text = SetContent(text, *settings, "");
    return *FindWholeElement(text, "windowsSettings");
  }
  for (std::optional<Tag> application = FindStartTag(text, "application"); application;
       application = FindStartTag(text, "application", application->end)) {
    if (std::string_view(text).substr(application->open, application->end - application->open).find("asm.v3") !=
        std::string_view::npos) {
      return Failure{u"the application manifest has an application block without windowsSettings"};
    }
  }
  const std::optional<size_t> close = ClosingAssemblyTag(text);
  if (!close) return Failure{u"the application manifest has no closing assembly tag"};
  text.insert(
      *close,
      "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n    <windowsSettings>\n    </windowsSettings>\n  </application>\n");
  return *FindWholeElement(text, "windowsSettings");
}

// The setting given `value`, or taken out when there is none.
Result<std::string> SetWindowSetting(std::string_view manifest, const WindowSetting& setting,
                                     std::optional<std::string_view> value) {
  std::string text(manifest);
  Result<Element> settings = WindowsSettings(text);
  if (!settings.Ok()) return settings.TakeFailure();
  const std::optional<Element> element =
      FindWholeElement(text, setting.name, settings->content_begin, settings->content_end);
  if (element) return value ? SetContent(text, *element, *value) : RemoveElement(text, *element);
  if (!value) return std::string(manifest);  // nothing to take out: not even a new empty block
  // A new line before the closing tag, indented one step deeper than it.
  size_t line = settings->content_end;
  while (line > settings->content_begin && (text[line - 1] == ' ' || text[line - 1] == '\t')) --line;
  if (line > settings->content_begin && text[line - 1] == '\n') {
    const std::string indent = text.substr(line, settings->content_end - line) + "  ";
    return text.insert(line, indent + SettingElement(setting, *value) + "\n");
  }
  return text.insert(settings->content_end, SettingElement(setting, *value));
}

}  // namespace

Result<std::string> SetExecutionLevel(std::string_view text, std::string_view level) {
  const std::optional<Tag> tag = FindElement(text);
  if (!tag) return AddTrustInfo(text, level);
  std::string out(text);
  if (const std::optional<Span> value = FindLevel(text, *tag))
    return out.replace(value->begin, value->end - value->begin, level);
  return out.insert(tag->name_end, " level=\"" + std::string(level) + "\"");
}

std::optional<std::string> ExecutionLevel(std::string_view text) {
  const std::optional<Tag> tag = FindElement(text);
  const std::optional<Span> value = tag ? FindLevel(text, *tag) : std::nullopt;
  if (!value) return std::nullopt;
  return std::string(text.substr(value->begin, value->end - value->begin));
}

const char* DpiAwarenessName(DpiAwareness awareness) {
  switch (awareness) {
    case DpiAwareness::kUnaware: return "unaware";
    case DpiAwareness::kSystem: return "system";
    case DpiAwareness::kPerMonitor: return "per-monitor";
    case DpiAwareness::kPerMonitorV2: return "per-monitor-v2";
  }
  return "";
}

Result<std::string> SetCodePage(std::string_view manifest, CodePage code_page) {
  return SetWindowSetting(manifest, kActiveCodePage,
                          code_page == CodePage::kUtf8 ? std::optional<std::string_view>("UTF-8") : std::nullopt);
}

Result<std::string> SetDpiAwareness(std::string_view manifest, DpiAwareness awareness) {
  struct Words {
    std::string_view aware;
    std::optional<std::string_view> awareness;
  };
  const Words words = awareness == DpiAwareness::kUnaware      ? Words{"false", std::nullopt}
                      : awareness == DpiAwareness::kSystem     ? Words{"true", std::nullopt}
                      : awareness == DpiAwareness::kPerMonitor ? Words{"true/PM", "PerMonitor"}
                                                               : Words{"true/PM", "PerMonitorV2, PerMonitor"};
  Result<std::string> aware = SetWindowSetting(manifest, kDpiAware, words.aware);
  if (!aware.Ok()) return aware;
  return SetWindowSetting(*aware, kDpiAwareness, words.awareness);
}

std::optional<std::string> WindowsSetting(std::string_view text, std::string_view name) {
  const std::optional<Element> settings = FindWholeElement(text, "windowsSettings");
  if (!settings) return std::nullopt;
  const std::optional<Element> element = FindWholeElement(text, name, settings->content_begin, settings->content_end);
  if (!element) return std::nullopt;
  return std::string(text.substr(element->content_begin, element->content_end - element->content_begin));
}

}  // namespace zev::brand
