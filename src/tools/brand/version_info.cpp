#include "tools/brand/version_info.h"

#include <algorithm>

namespace zev::brand {

namespace {

constexpr size_t kNodeHeader = 6;
constexpr size_t kFixedInfoSize = 52;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr int kMaximumDepth = 8;
constexpr char16_t kStringFileInfo[] = u"StringFileInfo";
constexpr char16_t kVarFileInfo[] = u"VarFileInfo";

Failure Damaged(const char16_t* what) { return Failure{std::u16string(u"damaged version information: ") + what}; }

Bytes TextValue(std::u16string_view text) {
  Bytes value;
  for (char16_t unit : text) AppendU16(value, unit);
  AppendU16(value, 0);
  return value;
}

std::u16string TextOf(const Bytes& value) {
  std::u16string text;
  for (size_t at = 0; at + 1 < value.size(); at += 2) {
    const char16_t unit = static_cast<char16_t>(LoadU16(value, at));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

class NodeReader {
 public:
  explicit NodeReader(ByteView data) : data_(data) {}

  // The block at `at`, which must end by `limit`; `end` receives its end.
  Result<VersionNode> Read(size_t at, size_t limit, int depth, size_t& end) const {
    if (depth > kMaximumDepth) return Damaged(u"blocks nested too deeply");
    if (!Fits(limit, at, kNodeHeader)) return Damaged(u"a block runs past its parent");
    const size_t length = LoadU16(data_, at), value_length = LoadU16(data_, at + 2);
    if (length < kNodeHeader || !Fits(limit, at, length)) return Damaged(u"a block runs past its parent");
    end = at + length;
    VersionNode node{.is_text = LoadU16(data_, at + 4) == 1};
    size_t cursor = at + kNodeHeader;
    for (; cursor + 1 < end && LoadU16(data_, cursor) != 0; cursor += 2)
      node.key.push_back(static_cast<char16_t>(LoadU16(data_, cursor)));
    cursor = AlignUp(cursor + 2, 4);
    ReadValue(node, cursor, value_length, end);
    for (cursor = AlignUp(cursor + value_length * (node.is_text ? 2 : 1), 4); cursor + kNodeHeader <= end;) {
      size_t child_end = 0;
      Result<VersionNode> child = Read(cursor, end, depth + 1, child_end);
      if (!child.Ok()) return child;
      node.children.push_back(std::move(*child));
      cursor = AlignUp(child_end, 4);
    }
    return node;
  }

 private:
  // Some resource compilers count a text's length in bytes instead of characters: the
  // value is cut at the block's end and at its first 0 character.
  void ReadValue(VersionNode& node, size_t at, size_t value_length, size_t end) const {
    const size_t wanted = value_length * (node.is_text ? 2 : 1);
    const size_t available = at < end ? std::min(wanted, end - at) : 0;
    node.value.assign(data_.begin() + static_cast<ptrdiff_t>(at),
                      data_.begin() + static_cast<ptrdiff_t>(at + available));
    if (node.is_text && !node.value.empty()) node.value = TextValue(TextOf(node.value));
  }

  ByteView data_;
};

Status WriteNode(Bytes& out, const VersionNode& node) {
  PadTo(out, 4);
  const size_t start = out.size();
  AppendU16(out, 0);
  AppendU16(out, static_cast<uint16_t>(node.is_text ? node.value.size() / 2 : node.value.size()));
  AppendU16(out, node.is_text ? 1 : 0);
  for (char16_t unit : node.key) AppendU16(out, unit);
  AppendU16(out, 0);
  PadTo(out, 4);
  AppendBytes(out, node.value);
  for (const VersionNode& child : node.children) {
    if (Status written = WriteNode(out, child); !written.Ok()) return written;
  }
  if (out.size() - start > 0xFFFF) return Failure{u"the version information grows beyond 64 KiB"};
  StoreU16(out, start, static_cast<uint16_t>(out.size() - start));
  return {};
}

// The first child with the key (const or not, as the node).
template <typename Node>
Node* ChildNamed(Node& node, std::u16string_view key) {
  for (Node& child : node.children) {
    if (child.key == key) return &child;
  }
  return nullptr;
}

std::u16string Hex4(uint16_t value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  return {kDigits[value >> 12], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

// The string tables, made when the resource has none: one for the first "Translation"
// pair, and the pair itself when that is missing too.
VersionNode& StringFileInfo(VersionNode& root) {
  if (VersionNode* found = ChildNamed(root, kStringFileInfo)) return *found;
  uint16_t language = 0x0409, code_page = 1200;
  VersionNode* variables = ChildNamed(root, kVarFileInfo);
  const VersionNode* translation = variables ? ChildNamed(*variables, u"Translation") : nullptr;
  if (translation && translation->value.size() >= 4) {
    language = LoadU16(translation->value, 0), code_page = LoadU16(translation->value, 2);
  } else {
    Bytes pair;
    AppendU16(pair, language), AppendU16(pair, code_page);
    VersionNode added{
        .key = kVarFileInfo, .is_text = true, .children = {VersionNode{.key = u"Translation", .value = pair}}};
    if (variables) {
      variables->children.push_back(added.children[0]);
    } else {
      root.children.push_back(added);
    }
  }
  VersionNode strings{.key = kStringFileInfo,
                      .is_text = true,
                      .children = {VersionNode{.key = Hex4(language) + Hex4(code_page), .is_text = true}}};
  root.children.insert(root.children.begin(), strings);
  return root.children.front();
}

size_t FixedOffset(FixedVersion which) { return which == FixedVersion::kFile ? 8 : 16; }

}  // namespace

std::optional<VersionNumber> ParseVersionNumber(std::u16string_view text) {
  VersionNumber number{};
  size_t part = 0, digits = 0;
  uint32_t value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'.') {
      if (digits == 0 || part == number.size()) return std::nullopt;
      number[part++] = static_cast<uint16_t>(value);
      value = 0, digits = 0;
      continue;
    }
    if (text[i] < u'0' || text[i] > u'9' || ++digits > 5) return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return number;
}

Result<VersionNode> ReadVersionInfo(ByteView data) {
  size_t end = 0;
  Result<VersionNode> root = NodeReader(data).Read(0, data.size(), 0, end);
  if (!root.Ok()) return root;
  if (root->key != u"VS_VERSION_INFO" || root->value.size() != kFixedInfoSize ||
      LoadU32(root->value, 0) != kFixedInfoSignature) {
    return Damaged(u"no VS_VERSION_INFO with a fixed part");
  }
  return root;
}

Result<Bytes> WriteVersionInfo(const VersionNode& root) {
  Bytes out;
  if (Status written = WriteNode(out, root); !written.Ok()) return written.TakeFailure();
  return out;
}

void SetVersionString(VersionNode& root, std::u16string_view key, std::u16string_view text) {
  for (VersionNode& table : StringFileInfo(root).children) {
    VersionNode* entry = ChildNamed(table, key);
    if (entry == nullptr)
      entry = &table.children.emplace_back(VersionNode{.key = std::u16string(key), .is_text = true});
    entry->value = TextValue(text);
  }
}

std::optional<std::u16string> VersionString(const VersionNode& root, std::u16string_view key) {
  const VersionNode* strings = ChildNamed(root, kStringFileInfo);
  if (strings == nullptr) return std::nullopt;
  for (const VersionNode& table : strings->children) {
    if (const VersionNode* entry = ChildNamed(table, key)) return TextOf(entry->value);
  }
  return std::nullopt;
}

void SetFixedVersion(VersionNode& root, FixedVersion which, const VersionNumber& number) {
  const size_t at = FixedOffset(which);
  StoreU32(root.value, at, static_cast<uint32_t>(number[0]) << 16 | number[1]);
  StoreU32(root.value, at + 4, static_cast<uint32_t>(number[2]) << 16 | number[3]);
}

VersionNumber GetFixedVersion(const VersionNode& root, FixedVersion which) {
  const size_t at = FixedOffset(which);
  const uint32_t high = LoadU32(root.value, at), low = LoadU32(root.value, at + 4);
  return {static_cast<uint16_t>(high >> 16), static_cast<uint16_t>(high), static_cast<uint16_t>(low >> 16),
          static_cast<uint16_t>(low)};
}

}  // namespace zev::brand
