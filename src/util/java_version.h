// JavaVersion: the one value type for runtime versions (the configured limits and
// preferences, registry subkey names, the JRE-not-found requirement text).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zev {

struct JavaVersion {
  std::array<int32_t, 4> parts{0, 0, 0, 0};  // most significant first

  static constexpr int32_t kOpen = 65535;

  // Reads the first four digit groups of any text; every run of non-digits separates two
  // groups, later groups are ignored, missing parts take `fill`. Fails (all parts 0, no
  // fill) for a text without digits and when a group exceeds 2147483647.
  static bool Parse(std::u16string_view text, int32_t fill, JavaVersion& version);
  // Parse with the success flag dropped: a text that cannot be read is 0.0.0.0.
  static JavaVersion FromText(std::u16string_view text, int32_t fill);
  // "any" (exactly) gives all parts `fill`; any other text is FromText(text, fill).
  static JavaVersion LimitFromText(std::u16string_view text, int32_t fill);

  // -1, 0 or 1, comparing part by part as signed numbers.
  static int Compare(const JavaVersion& a, const JavaVersion& b);

  // Whether `candidate` has the leading parts of `preferred`, its trailing zero parts not
  // counted: 1.8.0.0 matches every 1.8.x.y, 0.0.0.0 matches everything.
  static bool MatchesPreference(const JavaVersion& preferred, const JavaVersion& candidate);

  // Printed without trailing parts that are 0 or 65535, at least two parts; "0.0.0.0" when
  // no part is significant.
  std::u16string Format() const;

  // All four parts equal and 0 or 65535: no limit.
  bool IsOpenBound() const;

  friend bool operator==(const JavaVersion&, const JavaVersion&) = default;
};

// The feature release a version text names: its first part, or the second after a leading
// 1 (17 for "17.0.9", 8 for "1.8.0_402" and "1.8"); 0 for a text without digits. Reads a
// release file's JAVA_VERSION and a VM's java.version alike.
int32_t FeatureVersionOf(std::u16string_view text);

}  // namespace zev
