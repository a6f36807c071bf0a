#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/sha256_hasher.h"

#include <algorithm>

#include "os/win32.h"
#include "os/win_ui/system_function_win.h"

#include <bcrypt.h>

namespace zev::os {

namespace {

constexpr SystemLibrary kLibrary = SystemLibrary::kBcrypt;
// NTSTATUS values: 0 is success; a missing function gives a failure code.
constexpr NTSTATUS kMissing = static_cast<NTSTATUS>(0xC0000001L);
const SystemFunction<decltype(&::BCryptOpenAlgorithmProvider)> OpenProvider(kLibrary, "BCryptOpenAlgorithmProvider",
                                                                            kMissing);
const SystemFunction<decltype(&::BCryptCloseAlgorithmProvider)> CloseProvider(kLibrary, "BCryptCloseAlgorithmProvider",
                                                                              kMissing);
const SystemFunction<decltype(&::BCryptCreateHash)> CreateHash(kLibrary, "BCryptCreateHash", kMissing);
const SystemFunction<decltype(&::BCryptHashData)> HashData(kLibrary, "BCryptHashData", kMissing);
const SystemFunction<decltype(&::BCryptFinishHash)> FinishHash(kLibrary, "BCryptFinishHash", kMissing);
const SystemFunction<decltype(&::BCryptDestroyHash)> DestroyHash(kLibrary, "BCryptDestroyHash", kMissing);

}  // namespace

struct Sha256Hasher::State {
  BCRYPT_ALG_HANDLE provider = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool failed = false;

  ~State() {
    if (hash != nullptr) DestroyHash(hash);
    if (provider != nullptr) CloseProvider(provider, 0);
  }
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {
  // The hash object's memory is the provider's own (a null buffer, Windows 7 and later).
  if (OpenProvider(&state_->provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
      CreateHash(state_->provider, &state_->hash, nullptr, 0, nullptr, 0, 0) != 0) {
    state_->failed = true;
  }
}

Sha256Hasher::~Sha256Hasher() = default;

bool Sha256Hasher::Ready() const { return !state_->failed; }

void Sha256Hasher::Update(const void* bytes, size_t size) {
  auto* data = static_cast<UCHAR*>(const_cast<void*>(bytes));  // BCryptHashData only reads it
  while (!state_->failed && size > 0) {
    const ULONG piece = static_cast<ULONG>(std::min<size_t>(size, 1u << 30));
    state_->failed = HashData(state_->hash, data, piece, 0) != 0;
    data += piece;
    size -= piece;
  }
}

std::optional<Sha256Digest> Sha256Hasher::Finish() {
  Sha256Digest digest{};
  if (state_->failed || FinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0) != 0) {
    state_->failed = true;
    return std::nullopt;
  }
  state_->failed = true;  // spent
  return digest;
}

}  // namespace zev::os
