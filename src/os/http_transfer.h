// One HTTP GET of a large file, its body handed over piece by piece as it arrives, never held
// whole. Windows: WinHTTP, loaded from the system folder when the first transfer starts, with
// the user's proxy settings and the system's certificate checks. Linux: libcurl, loaded with
// dlopen when present (the launcher has no link-time dependency on it), with its own
// certificate checks and the proxy variables of the environment. Neither turns certificate
// checks off. Redirects are followed to http:// and https:// addresses only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zev::os {

class HttpReceiver {
 public:
  virtual ~HttpReceiver() = default;
  // The body's length as the server announced it, once, before the first piece; nothing
  // when it announced none.
  virtual void Length(std::optional<uint64_t> bytes) = 0;
  // A piece of the body. False stops the transfer (kStopped).
  virtual bool Body(const char* bytes, size_t size) = 0;
  // Asked between pieces and while the network is waited for: true stops the transfer.
  virtual bool StopWanted() = 0;
};

enum class HttpOutcome : uint8_t {
  kComplete,         // the whole body of a 2xx answer was handed over
  kUnavailable,      // this system has no HTTP client the launcher can use (Linux: no libcurl)
  kNoConnection,     // the name, the connection, TLS or the transfer failed (cut short, timed out)
  kHttpStatus,       // the server answered with a status other than 2xx
  kRefusedRedirect,  // a redirect to an address other than http:// or https://
  kStopped,          // the receiver stopped it
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::kNoConnection;
  int32_t status = 0;     // the HTTP status, when an answer came
  std::u16string detail;  // the client's own words, for the launch trace
};

// Whether a transfer could be started at all (Linux: libcurl can be loaded).
bool HttpClientAvailable();

// GETs `url` (an http:// or https:// address) into `receiver`.
HttpResult HttpGet(const std::u16string& url, HttpReceiver& receiver);

}  // namespace zev::os
