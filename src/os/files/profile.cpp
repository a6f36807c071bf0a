// The INI profile service's words for a file it does not read, shared by both targets.
#include "os/files/profile.h"

namespace zev::os {

std::u16string_view DescribeProfileRefusal(ProfileRefusal refusal) {
  switch (refusal) {
    case ProfileRefusal::kNone: return u"is read";
    case ProfileRefusal::kFolder: return u"is a folder";
    case ProfileRefusal::kNotRegular: return u"is not a regular file (a FIFO, a device or a socket)";
    case ProfileRefusal::kTooLarge: return u"is larger than the 64 MiB an INI file may have";
    case ProfileRefusal::kUnreadable: return u"cannot be opened for reading";
  }
  return u"";
}

}  // namespace zev::os
