// Inflation of deflated data (zip entries, gzip members) through zlib, in pieces: the
// archive readers never hold more than a buffer of input and one of output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zev {

class Inflater {
 public:
  enum class Framing : uint8_t {
    kRaw,   // bare deflate data, as a zip entry holds it
    kGzip,  // gzip members (RFC 1952), one after another
  };
  enum class Status : uint8_t { kMore, kEnd, kError };

  explicit Inflater(Framing framing);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates from `input` into `output`; `consumed` and `produced` tell how much of each was
  // used. kEnd once the stream (for gzip: the current member) is complete, kError for data
  // that is not deflate or fails its check (a gzip member's CRC and length), kMore
  // otherwise. Call again with the rest of the input or a fresh output buffer.
  Status Inflate(const uint8_t* input, size_t input_size, size_t& consumed, uint8_t* output, size_t output_size,
                 size_t& produced);
  // Starts over for another stream (the next gzip member).
  bool Reset();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The CRC-32 a zip entry is checked against, continued from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t size);

}  // namespace zev
