#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/environment.h"
#include "os/text.h"
#include "splash/native_splash.h"
#include "splash/splash.h"
#include "splash/splash_window.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::PathText;
using test::TempDir;
using test::U16;

// --- the closer ----------------------------------------------------------------------------

std::vector<char> closed;
void CloseA() { closed.push_back('a'); }
void CloseB() { closed.push_back('b'); }

TEST(NativeSplashCloser, InvokesOnceReplaceClosesTheOldOneAndDestructionInvokes) {
  closed.clear();
  {
    NativeSplashCloser closer;
    closer.Invoke();  // nothing held
    closer.Replace(CloseA);
    closer.Replace(CloseA);  // the same function: nothing happens
    EXPECT_TRUE(closed.empty());
    closer.Replace(CloseB);  // a different one: the old one is closed first
    EXPECT_EQ(closed, std::vector<char>{'a'});
    closer.Invoke();
    closer.Invoke();
    EXPECT_EQ(closed, (std::vector<char>{'a', 'b'}));
    closer.Replace(CloseA);
    closer.Replace(nullptr);  // none replaces a function too
    EXPECT_EQ(closed, (std::vector<char>{'a', 'b', 'a'}));
    closer.Replace(CloseB);
  }
  EXPECT_EQ(closed, (std::vector<char>{'a', 'b', 'a', 'b'}));
}

// --- the native library's path -------------------------------------------------------------

TEST(NativeSplashLibraryPath, TwoComponentsRemovedThenTheLibraryName) {
  struct Case {
    const char16_t* jvm;
    PathStyle style;
    std::optional<std::u16string> expected;
  };
  const Case cases[] = {
      {u"C:\\jre\\bin\\server\\jvm.dll", PathStyle::kWindows, u"C:\\jre\\bin\\splashscreen.dll"},
      {u"C:\\jre\\bin\\client\\jvm.dll", PathStyle::kWindows, u"C:\\jre\\bin\\splashscreen.dll"},
      // Only backslashes cut on Windows; a text ending with '/' gets no second separator.
      {u"C:/jre/bin/\\server\\jvm.dll", PathStyle::kWindows, u"C:/jre/bin/splashscreen.dll"},
      {u"C:/jre/bin\\server\\jvm.dll", PathStyle::kWindows, u"C:/jre/bin\\splashscreen.dll"},
      {u"C:\\\\server\\jvm.dll", PathStyle::kWindows, u"C:\\splashscreen.dll"},
      {u"bin\\server\\jvm.dll", PathStyle::kWindows, u"bin\\splashscreen.dll"},
      {u"server\\jvm.dll", PathStyle::kWindows, std::nullopt},
      {u"\\server\\jvm.dll", PathStyle::kWindows, std::nullopt},
      {u"jvm.dll", PathStyle::kWindows, std::nullopt},
      {u"", PathStyle::kWindows, std::nullopt},
      {u"/usr/lib/jvm/x/lib/server/libjvm.so", PathStyle::kPosix, u"/usr/lib/jvm/x/lib/libsplashscreen.so"},
      {u"/opt/jdk/lib/server/libjvm.so", PathStyle::kPosix, u"/opt/jdk/lib/libsplashscreen.so"},
      {u"/server/libjvm.so", PathStyle::kPosix, std::nullopt},
      {u"lib/server/libjvm.so", PathStyle::kPosix, u"lib/libsplashscreen.so"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NativeSplashLibraryPathOf(c.jvm, c.style), c.expected) << test::U8(c.jvm);
  }
}

// --- the window's position and shadow ------------------------------------------------------

TEST(SplashWindowGeometry, CentredWithHalvesRoundedTowardZero) {
  EXPECT_EQ(CenteredPosition(1920, 1080, 600, 400), (WindowPosition{660, 340}));
  EXPECT_EQ(CenteredPosition(1920, 1080, 601, 401), (WindowPosition{659, 339}));
  EXPECT_EQ(CenteredPosition(1920, 1080, 0, 0), (WindowPosition{960, 540}));
  // Larger than the screen: still centred, reaching past the edges.
  EXPECT_EQ(CenteredPosition(1920, 1080, 2400, 1400), (WindowPosition{-240, -160}));
  EXPECT_EQ(CenteredPosition(1920, 1080, 20001, 20001), (WindowPosition{-9040, -9460}));
}

TEST(SplashWindowGeometry, ShadowOnlyForExactlyTrue) {
  EXPECT_TRUE(WantsShadow(u"true"));
  for (const char16_t* other : {u"", u"True", u"TRUE", u"yes", u"1", u" true", u"true "}) {
    EXPECT_FALSE(WantsShadow(other)) << test::U8(other);
  }
}

// --- the choice, with a stand-in native library ---------------------------------------------

#ifdef _WIN32
constexpr const char* kLibraryName = "splashscreen.dll";
constexpr const char* kBinFolder = "bin";
constexpr const char* kJvmLibrary = "bin/server/jvm.dll";
#else
constexpr const char* kLibraryName = "libsplashscreen.so";
constexpr const char* kBinFolder = "lib";
constexpr const char* kJvmLibrary = "lib/server/libjvm.so";
#endif

// Runtime folders with (optionally) a stand-in splash library, an INI file, and a record of
// the library's calls.
class SplashChoice : public ::testing::Test {
 protected:
  void SetUp() override { os::SetEnvironmentVariable(u"ZEV_SPLASH_RECORD", PathText(Record())); }
  void TearDown() override { os::SetEnvironmentVariable(u"ZEV_SPLASH_RECORD", u""); }

  test::fs::path Record() const { return root_ / "calls.txt"; }

  // A new runtime folder with the stand-in `variant` (none when empty); its JVM library path.
  std::u16string StageRuntime(const std::string& variant) {
    const test::fs::path runtime = root_ / ("jre" + std::to_string(++runtimes_));
    test::fs::create_directories(runtime / kBinFolder);
    if (!variant.empty()) {
      test::fs::copy_file(test::fs::path(ZEV_TEST_BINARY_DIR) / "standin" / "splash" / variant / kLibraryName,
                          runtime / kBinFolder / kLibraryName);
    }
    return PathText((runtime / kJvmLibrary).make_preferred());
  }

  std::u16string WriteIni(const std::string& text) const {
    test::WriteFile(root_ / "tool.ini", text);
    return PathText(root_ / "tool.ini");
  }

  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    const std::string text = test::ReadFile(Record());
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  std::u16string Image() const { return PathText(root_ / "splash.png"); }
  std::vector<std::string> NativeCalls(const std::u16string& image) const {
    const std::string narrow = os::ToNarrow(image);
    return {"SplashInit", "SplashLoadFile [" + narrow + "]", "SplashSetFileJarName [" + narrow + "] (null)"};
  }
  std::string DisplaySection(const std::string& prefer) const {
    return "[Display]\nSplash Screen=" + test::U8(Image()) + "\nPreffer Native Splash Screen=" + prefer + "\n";
  }

  TempDir root_;
  int runtimes_ = 0;
};

TEST_F(SplashChoice, NoImageMeansNoSplashWhateverElseIsSet) {
  const std::u16string jvm = StageRuntime("complete");
  for (const std::string& ini :
       {std::string("[Display]\nPreffer Native Splash Screen=Yes\nSplash Screen Shadow=true\n"),
        "[Splash Screen]\nDisplay=" + test::U8(Image()) + "\n", "[Display+]\nSplash Screen=" + test::U8(Image()) + "\n",
        std::string()}) {
    SplashState splash;
    EXPECT_TRUE(StartSplashFrom(WriteIni(ini), jvm, splash));
    EXPECT_EQ(splash.own_window, nullptr) << ini;
    EXPECT_FALSE(splash.native_closer.Holds()) << ini;
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SplashChoice, PreferredNativeLibraryGetsItsCallsInOrderAndClosesOnce) {
  const std::u16string jvm = StageRuntime("complete");
  for (const char* prefer : {"Yes", "yes", "YES"}) {
    test::fs::remove(Record());
    {
      SplashState splash;
      ASSERT_TRUE(StartSplashFrom(WriteIni(DisplaySection(prefer) + "Splash Screen Shadow=true\n"), jvm, splash));
      EXPECT_EQ(splash.own_window, nullptr);
      EXPECT_EQ(splash.image_setting, Image());
      EXPECT_EQ(splash.shadow_setting, u"true");
      EXPECT_EQ(Calls(), NativeCalls(Image())) << prefer;
      splash.native_closer.Invoke();  // as after a failed start
      CloseSplashWindow(splash);
    }  // the shut-down invokes the closer again
    std::vector<std::string> expected = NativeCalls(Image());
    expected.push_back("SplashClose");
    EXPECT_EQ(Calls(), expected) << prefer;
  }
}

// Which splash shows for a preference and a library. Linux has no own window: the native
// library is used whenever it is there and complete, and nothing shows otherwise.
TEST_F(SplashChoice, ChoiceTable) {
  enum Outcome { kNative, kOwnWindow, kNothing };
  struct Outcomes {
    Outcome splash;
    bool closer_holds;  // SplashClose kept for the shut-down
  };
  struct Case {
    const char* prefer;
    const char* variant;  // "" for no library
    Outcomes on_windows;
    Outcomes on_linux;
  };
  const Case cases[] = {
      {"Yes", "complete", {kNative, true}, {kNative, true}},
      {"", "complete", {kOwnWindow, false}, {kNative, true}},
      {"no", "complete", {kOwnWindow, false}, {kNative, true}},
      {"Yes", "", {kOwnWindow, false}, {kNothing, false}},
      {"Yes", "without_close", {kNative, false}, {kNative, false}},
      // Loaded but incomplete: no native splash, yet SplashClose is kept and called at the end.
      {"Yes", "without_init", {kOwnWindow, true}, {kNothing, true}},
      {"Yes", "without_load_file", {kOwnWindow, true}, {kNothing, true}},
      {"Yes", "without_set_file_jar_name", {kOwnWindow, true}, {kNothing, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefer) + " / " + c.variant);
    const Outcomes expected = kHasOwnSplashWindow ? c.on_windows : c.on_linux;
    test::fs::remove(Record());
    const std::u16string jvm = StageRuntime(c.variant);
    SplashState splash;
    ASSERT_TRUE(StartSplashFrom(WriteIni(DisplaySection(c.prefer)), jvm, splash));
    EXPECT_EQ(splash.own_window != nullptr, expected.splash == kOwnWindow);
    EXPECT_EQ(Calls(), expected.splash == kNative ? NativeCalls(Image()) : std::vector<std::string>{});
    EXPECT_EQ(splash.native_closer.Holds(), expected.closer_holds);
    CloseSplashWindow(splash);
    EXPECT_EQ(splash.own_window, nullptr);
    CloseSplashWindow(splash);  // again: harmless
  }
}

TEST_F(SplashChoice, NativeLibraryIsFoundOnlyBesideTheRuntimesBinFolder) {
  const std::u16string jvm = StageRuntime("complete");
  EXPECT_EQ(FindNativeSplashLibrary(jvm), NativeSplashLibraryPathOf(jvm));
  EXPECT_FALSE(FindNativeSplashLibrary(StageRuntime("")));
  // A JVM library path that leaves nothing after the two removals has no native library.
  EXPECT_FALSE(FindNativeSplashLibrary(u"jvm.dll"));
}

#ifdef _WIN32
// A runtime's splash library may import from jvm.dll, which sits in bin\server\, off the
// search path: it loads because the JVM library is loaded first.
TEST_F(SplashChoice, SplashLibraryThatNeedsTheJvmLibraryLoads) {
  const std::u16string jvm = StageRuntime("needs_jvm");
  test::fs::create_directories(test::fs::path(jvm).parent_path());
  test::fs::copy_file(test::fs::path(ZEV_TEST_BINARY_DIR) / "standin" / "splash" / "gate_jvm" / "jvm.dll",
                      test::fs::path(jvm));
  SplashState splash;
  ASSERT_TRUE(StartSplashFrom(WriteIni(DisplaySection("Yes")), jvm, splash));
  EXPECT_EQ(splash.own_window, nullptr);
  EXPECT_EQ(Calls(), NativeCalls(Image()));
}
#endif

TEST_F(SplashChoice, ImagePathReachesTheLibraryAsNarrowTextUnexpanded) {
  const std::u16string jvm = StageRuntime("complete");
  // A character of the ANSI code page (Windows) or of UTF-8 (Linux); %TEMP% stays as written.
  const char16_t separator = PathText(test::fs::path("a") / "b")[1];
  const std::u16string image = PathText(root_.Path()) + separator + u"%TEMP%" + separator + u"spl\u00E4sh.png";
  // The INI file in the platform's narrow encoding, which its profile service reads.
  test::WriteFile(root_ / "tool.ini",
                  os::ToNarrow(u"[Display]\nSplash Screen=" + image + u"\nPreffer Native Splash Screen=Yes\n"));
  SplashState splash;
  ASSERT_TRUE(StartSplashFrom(PathText(root_ / "tool.ini"), jvm, splash));
  EXPECT_EQ(splash.image_setting, image);
  EXPECT_EQ(Calls(), NativeCalls(image));
#ifdef _WIN32
  EXPECT_NE(Calls().at(1).find("spl\xE4sh.png]"), std::string::npos) << "in code page 1252";
#else
  EXPECT_NE(Calls().at(1).find("spl\xC3\xA4sh.png]"), std::string::npos) << "in UTF-8";
#endif
}

}  // namespace
}  // namespace zev
