#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/sha256_hasher.h"

namespace zev::os {

struct Sha256Hasher::State {
  Sha256 hash;
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {}
Sha256Hasher::~Sha256Hasher() = default;

bool Sha256Hasher::Ready() const { return true; }

void Sha256Hasher::Update(const void* bytes, size_t size) { state_->hash.Update(bytes, size); }

std::optional<Sha256Digest> Sha256Hasher::Finish() { return state_->hash.Finish(); }

}  // namespace zev::os
