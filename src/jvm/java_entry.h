// The main method a class is started by, chosen as the java command of the runtime in hand
// chooses it, and the call. Before Java 25 that is the class's static main(String[]). From
// 25 on (JLS 12.1.4) a main taking String[] comes before one taking nothing, either may be an
// instance method (called on an object made by the class's constructor without
// parameters), inherited ones count, and private ones do not.
#pragma once
#include <cstdint>
#include <optional>

#include <jni.h>

namespace zev {

struct MainMethod {
  jmethodID id = nullptr;
  bool is_static = true;
  bool takes_arguments = true;
};

// The first feature release whose java command starts instance and parameterless mains.
inline constexpr int32_t kFlexibleMainRelease = 25;

// The VM's feature release, read from its java.version ("1.8.0_402" gives 8, "25" gives 25);
// 0 when it cannot be read (nothing is left pending then).
int32_t VmFeatureRelease(JNIEnv* env);

// The main method of `main_class` for a runtime of `feature_release`; nothing when it has
// none. Before 25: the static main(String[]) as JNI finds it, and a failed lookup's
// exception is left pending, as before. From 25: the NoSuchMethodError of each failed
// lookup is cleared before the next, and nothing is pending when none is found.
std::optional<MainMethod> FindMainMethod(JNIEnv* env, jclass main_class, int32_t feature_release);

// The non-private constructor without parameters an instance main is called through;
// null when the class has none (nothing is left pending then).
jmethodID FindMainConstructor(JNIEnv* env, jclass main_class);

// Calls `method` with `arguments` (unused when it takes none): a static one on the class,
// an instance one on `object`.
void CallMainMethod(JNIEnv* env, jclass main_class, jobject object, const MainMethod& method, jobjectArray arguments);

}  // namespace zev
