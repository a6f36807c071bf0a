// Deletes a JNI local reference when it goes out of scope. The Java main thread keeps its
// local frame for the whole life of the program, so helpers release what they create.
#pragma once
#include <jni.h>

namespace zev {

class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
  ~LocalRef() {
    if (object_ != nullptr) env_->DeleteLocalRef(object_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

 private:
  JNIEnv* env_;
  jobject object_;
};

}  // namespace zev
