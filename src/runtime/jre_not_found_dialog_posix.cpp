#ifdef _WIN32
#error "POSIX implementation"
#endif
// The Linux launcher has no windows of its own: it tells the user on standard error what
// it needs and where to get it, and the launch ends as if the dialog had been cancelled.
#include "runtime/jre_not_found_dialog.h"

namespace zev {

RuntimeFolderChoice ShowJreNotFoundDialog(const std::u16string& message, int32_t, const std::u16string& download_page,
                                          const JvmLibraryCheck&) {
  return TellRuntimeMissing(message, download_page);
}

}  // namespace zev
