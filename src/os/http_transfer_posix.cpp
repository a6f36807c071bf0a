#ifdef _WIN32
#error "POSIX implementation"
#endif
// libcurl's easy interface, through dlopen: the few functions and option numbers the
// transfer uses are declared here from the library's documented, stable ABI (the numbers
// have not changed since they were introduced), so neither its headers nor the library
// are needed to build the launcher.
#include "os/http_transfer.h"

#include <dlfcn.h>

#include <cstdarg>

#include "util/utf.h"

namespace zev::os {

namespace {

using CurlHandle = void;
using CurlCode = int;
using CurlOffset = int64_t;

// Option and info numbers: a type's base (long 0, pointer 10000, function 20000, offset
// 30000; info long 0x200000, info offset 0x600000) plus the option's own number.
constexpr int kOptWriteData = 10001, kOptUrl = 10002, kOptUserAgent = 10018, kOptWriteFunction = 20011;
constexpr int kOptFailOnError = 45, kOptNoProgress = 43, kOptFollowLocation = 52, kOptMaxRedirects = 68;
constexpr int kOptConnectTimeout = 78, kOptNoSignal = 99, kOptLowSpeedLimit = 19, kOptLowSpeedTime = 20;
constexpr int kOptProtocols = 181, kOptRedirectProtocols = 182;              // bitmasks, before 7.85
constexpr int kOptProtocolsText = 10318, kOptRedirectProtocolsText = 10319;  // 7.85 and later
constexpr int kOptProgressData = 10057, kOptProgressFunction = 20219;
constexpr int kOptErrorBuffer = 10010;
constexpr int kInfoResponseCode = 0x200000 + 2, kInfoContentLength = 0x600000 + 15;
constexpr long kProtocolHttp = 1, kProtocolHttps = 2;
constexpr CurlCode kCurlOk = 0, kCurlUnsupportedProtocol = 1, kCurlHttpError = 22, kCurlWriteError = 23;
constexpr CurlCode kCurlAborted = 42;
constexpr size_t kErrorBufferSize = 256;

struct Curl {
  CurlCode (*global_init)(long flags);
  CurlHandle* (*init)();
  CurlCode (*setopt)(CurlHandle*, int, ...);
  CurlCode (*perform)(CurlHandle*);
  CurlCode (*getinfo)(CurlHandle*, int, ...);
  void (*cleanup)(CurlHandle*);
  const char* (*strerror)(CurlCode);
};

// The library, loaded once; nothing when it is missing. Debian ships it under these names
// (the OpenSSL, GnuTLS and NSS builds); any of them serves.
const Curl* LoadedCurl() {
  static const Curl* curl = []() -> const Curl* {
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl-nss.so.4"}) {
      void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) continue;
      auto* functions = new Curl{
          reinterpret_cast<CurlCode (*)(long)>(::dlsym(library, "curl_global_init")),
          reinterpret_cast<CurlHandle* (*)()>(::dlsym(library, "curl_easy_init")),
          reinterpret_cast<CurlCode (*)(CurlHandle*, int, ...)>(::dlsym(library, "curl_easy_setopt")),
          reinterpret_cast<CurlCode (*)(CurlHandle*)>(::dlsym(library, "curl_easy_perform")),
          reinterpret_cast<CurlCode (*)(CurlHandle*, int, ...)>(::dlsym(library, "curl_easy_getinfo")),
          reinterpret_cast<void (*)(CurlHandle*)>(::dlsym(library, "curl_easy_cleanup")),
          reinterpret_cast<const char* (*)(CurlCode)>(::dlsym(library, "curl_easy_strerror")),
      };
      if (functions->global_init && functions->init && functions->setopt && functions->perform && functions->getinfo &&
          functions->cleanup && functions->strerror) {
        // CURL_GLOBAL_DEFAULT: SSL and the platform's sockets.
        if (functions->global_init(3) == kCurlOk) return functions;
      }
      delete functions;
    }
    return nullptr;
  }();
  return curl;
}

struct Transfer {
  const Curl* curl;
  CurlHandle* handle;
  HttpReceiver& receiver;
  bool announced = false;
  bool stopped = false;
};

size_t OnBody(char* bytes, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  if (!transfer.announced) {
    // The headers are in by the first piece of the body.
    CurlOffset length = -1;
    transfer.curl->getinfo(transfer.handle, kInfoContentLength, &length);
    transfer.receiver.Length(length >= 0 ? std::optional<uint64_t>(static_cast<uint64_t>(length)) : std::nullopt);
    transfer.announced = true;
  }
  if (transfer.receiver.StopWanted() || !transfer.receiver.Body(bytes, size * count)) {
    transfer.stopped = true;
    return 0;  // fewer bytes than offered: curl ends the transfer
  }
  return size * count;
}

int OnProgress(void* context, CurlOffset, CurlOffset, CurlOffset, CurlOffset) {
  auto& transfer = *static_cast<Transfer*>(context);
  transfer.stopped = transfer.stopped || transfer.receiver.StopWanted();
  return transfer.stopped ? 1 : 0;
}

// Only http and https, for the address and every redirect: the text form where the library
// knows it, the older bitmask otherwise.
void RestrictProtocols(const Curl& curl, CurlHandle* handle) {
  if (curl.setopt(handle, kOptProtocolsText, "http,https") != kCurlOk) {
    curl.setopt(handle, kOptProtocols, kProtocolHttp | kProtocolHttps);
  }
  if (curl.setopt(handle, kOptRedirectProtocolsText, "http,https") != kCurlOk) {
    curl.setopt(handle, kOptRedirectProtocols, kProtocolHttp | kProtocolHttps);
  }
}

void Configure(const Curl& curl, Transfer& transfer, const std::string& url, char* errors) {
  CurlHandle* handle = transfer.handle;
  curl.setopt(handle, kOptUrl, url.c_str());
  curl.setopt(handle, kOptUserAgent, "zevlaunch");
  curl.setopt(handle, kOptErrorBuffer, errors);
  curl.setopt(handle, kOptNoSignal, 1L);
  curl.setopt(handle, kOptFailOnError, 1L);
  curl.setopt(handle, kOptFollowLocation, 1L);
  curl.setopt(handle, kOptMaxRedirects, 10L);
  curl.setopt(handle, kOptConnectTimeout, 30L);
  // A transfer that moves nothing for a minute has stalled.
  curl.setopt(handle, kOptLowSpeedLimit, 1L);
  curl.setopt(handle, kOptLowSpeedTime, 60L);
  RestrictProtocols(curl, handle);
  curl.setopt(handle, kOptWriteFunction, &OnBody);
  curl.setopt(handle, kOptWriteData, &transfer);
  curl.setopt(handle, kOptNoProgress, 0L);
  curl.setopt(handle, kOptProgressFunction, &OnProgress);
  curl.setopt(handle, kOptProgressData, &transfer);
}

HttpResult ResultOf(const Curl& curl, const Transfer& transfer, CurlCode code, const char* errors) {
  long status = 0;
  curl.getinfo(transfer.handle, kInfoResponseCode, &status);
  HttpResult result;
  result.status = static_cast<int32_t>(status);
  result.detail = Utf8ToUtf16(errors[0] != '\0' ? errors : curl.strerror(code));
  if (code == kCurlOk) {
    result.outcome = HttpOutcome::kComplete;
  } else if (transfer.stopped || code == kCurlAborted || code == kCurlWriteError) {
    result.outcome = HttpOutcome::kStopped;
  } else if (code == kCurlHttpError) {
    result.outcome = HttpOutcome::kHttpStatus;
  } else if (code == kCurlUnsupportedProtocol) {
    result.outcome = HttpOutcome::kRefusedRedirect;  // the address itself is http(s)
  } else {
    result.outcome = HttpOutcome::kNoConnection;
  }
  return result;
}

}  // namespace

bool HttpClientAvailable() { return LoadedCurl() != nullptr; }

HttpResult HttpGet(const std::u16string& url, HttpReceiver& receiver) {
  const Curl* curl = LoadedCurl();
  if (curl == nullptr) return {.outcome = HttpOutcome::kUnavailable, .detail = u"libcurl is not installed"};
  Transfer transfer{.curl = curl, .handle = curl->init(), .receiver = receiver};
  if (transfer.handle == nullptr) return {.outcome = HttpOutcome::kUnavailable, .detail = u"curl_easy_init failed"};
  char errors[kErrorBufferSize] = {};
  Configure(*curl, transfer, Utf16ToUtf8(url), errors);
  const CurlCode code = curl->perform(transfer.handle);
  HttpResult result = ResultOf(*curl, transfer, code, errors);
  if (result.outcome == HttpOutcome::kComplete && !transfer.announced) receiver.Length(0);  // an empty body
  curl->cleanup(transfer.handle);
  return result;
}

}  // namespace zev::os
