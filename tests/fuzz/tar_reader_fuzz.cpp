// The tar.gz reader over any bytes, given in pieces of every size: it ends with a verdict and
// what it hands over keeps the checks of archive_checks.h. Input: one byte that sets the
// size of the pieces the source returns, then the archive.
#include <algorithm>
#include <cstring>

#include "archive_checks.h"
#include "util/tar_reader.h"

namespace {

class FuzzStream : public zev::SequentialBytes {
 public:
  FuzzStream(const uint8_t* data, size_t size, size_t piece) : data_(data), size_(size), piece_(piece) {}
  std::optional<size_t> Read(void* buffer, size_t size) override {
    const size_t taken = std::min({size, piece_, size_ - at_});
    if (taken > 0) std::memcpy(buffer, data_ + at_, taken);
    at_ += taken;
    return taken;
  }

 private:
  const uint8_t* data_;
  size_t size_, piece_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzStream stream(data + 1, size - 1, size_t{data[0]} * 61 + 1);
  zev::fuzz::CheckingReceiver receiver;
  zev::ReadTarGzArchive(stream, zev::fuzz::kFuzzLimits, receiver);
  return 0;
}
