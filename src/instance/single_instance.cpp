#include "instance/single_instance.h"

namespace zev {

SingleInstanceGuard::SingleInstanceGuard() = default;
SingleInstanceGuard::~SingleInstanceGuard() { TearDown(); }

bool SingleInstanceGuard::SetUp(const LauncherSettings&, const std::vector<std::u16string>&, const JvmState&) {
  return true;
}

int32_t SingleInstanceGuard::WaitForAnswer() { return -1; }

void SingleInstanceGuard::SetReady() {}

void SingleInstanceGuard::TearDown() {}

}  // namespace zev
