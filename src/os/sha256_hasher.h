// SHA-256 of a stream of bytes through the system's vetted implementation where it has one:
// Windows' CNG (bcrypt.dll, loaded from the system folder when first used); on Linux the
// launcher's own (util/sha256.h), checked against the standard's test vectors.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>

#include "util/sha256.h"

namespace zev::os {

class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  // False when the system's implementation could not be started (Windows: bcrypt.dll or
  // its SHA-256 provider missing); Update and Finish then do nothing.
  bool Ready() const;
  void Update(const void* bytes, size_t size);
  // The digest of everything added; nothing when the hash failed. Once only.
  std::optional<Sha256Digest> Finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zev::os
