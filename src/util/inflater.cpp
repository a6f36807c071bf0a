#include "util/inflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace zev {

struct Inflater::State {
  z_stream stream{};
  bool ready = false;
};

namespace {

// zlib's lengths are unsigned int: larger buffers are offered in pieces.
uInt Piece(size_t size) { return static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max())); }

}  // namespace

Inflater::Inflater(Framing framing) : state_(std::make_unique<State>()) {
  // Negative window bits: raw deflate; 16 added: a gzip wrapper.
  const int window_bits = framing == Framing::kRaw ? -MAX_WBITS : MAX_WBITS + 16;
  state_->ready = inflateInit2(&state_->stream, window_bits) == Z_OK;
}

Inflater::~Inflater() {
  if (state_->ready) inflateEnd(&state_->stream);
}

Inflater::Status Inflater::Inflate(const uint8_t* input, size_t input_size, size_t& consumed, uint8_t* output,
                                   size_t output_size, size_t& produced) {
  consumed = produced = 0;
  if (!state_->ready) return Status::kError;
  z_stream& stream = state_->stream;
  stream.next_in = const_cast<Bytef*>(input);  // zlib does not write through it
  stream.avail_in = Piece(input_size);
  stream.next_out = output;
  stream.avail_out = Piece(output_size);
  const int result = inflate(&stream, Z_NO_FLUSH);
  consumed = static_cast<size_t>(stream.next_in - input);
  produced = static_cast<size_t>(stream.next_out - output);
  if (result == Z_STREAM_END) return Status::kEnd;
  if (result == Z_OK) return Status::kMore;
  // Z_BUF_ERROR only says that no progress was possible with what was offered; with input
  // and room offered that cannot be, and a caller would go round for ever.
  if (result == Z_BUF_ERROR && (consumed > 0 || produced > 0 || input_size == 0 || output_size == 0)) {
    return Status::kMore;
  }
  return Status::kError;
}

bool Inflater::Reset() { return state_->ready && inflateReset(&state_->stream) == Z_OK; }

uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const uInt piece = Piece(size);
    crc = static_cast<uint32_t>(crc32(crc, bytes, piece));
    bytes += piece;
    size -= piece;
  }
  return crc;
}

}  // namespace zev
