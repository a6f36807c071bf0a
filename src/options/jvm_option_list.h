// JvmOptionList: the ordered JVM option strings handed to the VM, in narrow text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class JvmOptionList {
 public:
  // Appends an option, converted at this moment to the narrow text of the JVM (Windows: the
  // calling thread's ANSI code page; Linux: UTF-8). Entries are never removed or reordered;
  // duplicates are kept.
  void Append(std::u16string_view option);

  const std::vector<std::string>& Entries() const { return entries_; }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<std::string> entries_;
};

}  // namespace zev
