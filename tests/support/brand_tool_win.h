// A staged launcher branded in its place by zevlaunch-brand.exe, as an application's build
// brands its copy: for the tests of what the manifest's settings do to a running launcher.
#pragma once
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zev::test {

// Runs zevlaunch-brand.exe with `options` and the executable; true when it ended with 0.
bool BrandInPlace(const fs::path& executable, const std::vector<std::wstring>& options);

}  // namespace zev::test
