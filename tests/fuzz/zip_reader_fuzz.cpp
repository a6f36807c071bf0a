// The zip reader over any bytes: it ends with a verdict, never reads outside them, and what
// it hands over keeps the checks of archive_checks.h.
#include <cstring>

#include "archive_checks.h"
#include "util/zip_reader.h"

namespace {

class FuzzBytes : public zev::RandomAccessBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset > size_ || size > size_ - offset) return false;
    if (size > 0) std::memcpy(buffer, data_ + offset, size);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes bytes(data, size);
  zev::fuzz::CheckingReceiver receiver;
  zev::ReadZipArchive(bytes, zev::fuzz::kFuzzLimits, receiver);
  return 0;
}
