#ifndef _WIN32
#error "Windows implementation"
#endif
// WinHTTP, synchronous, on the thread that asks. The launcher does not import winhttp.dll:
// it is loaded from the system folder when the first transfer starts.
#include "os/http_transfer.h"

#include <vector>

#include "os/win32.h"
#include "os/win_ui/system_function_win.h"
#include "util/strings.h"

#include <winhttp.h>

namespace zev::os {

namespace {

constexpr SystemLibrary kLibrary = SystemLibrary::kWinHttp;
const SystemFunction<decltype(&::WinHttpOpen)> Open(kLibrary, "WinHttpOpen");
const SystemFunction<decltype(&::WinHttpCloseHandle)> CloseHandle(kLibrary, "WinHttpCloseHandle");
const SystemFunction<decltype(&::WinHttpCrackUrl)> CrackUrl(kLibrary, "WinHttpCrackUrl");
const SystemFunction<decltype(&::WinHttpConnect)> Connect(kLibrary, "WinHttpConnect");
const SystemFunction<decltype(&::WinHttpOpenRequest)> OpenRequest(kLibrary, "WinHttpOpenRequest");
const SystemFunction<decltype(&::WinHttpSendRequest)> SendRequest(kLibrary, "WinHttpSendRequest");
const SystemFunction<decltype(&::WinHttpReceiveResponse)> ReceiveResponse(kLibrary, "WinHttpReceiveResponse");
const SystemFunction<decltype(&::WinHttpQueryHeaders)> QueryHeaders(kLibrary, "WinHttpQueryHeaders");
const SystemFunction<decltype(&::WinHttpReadData)> ReadData(kLibrary, "WinHttpReadData");
const SystemFunction<decltype(&::WinHttpSetTimeouts)> SetTimeouts(kLibrary, "WinHttpSetTimeouts");
const SystemFunction<decltype(&::WinHttpGetIEProxyConfigForCurrentUser)> GetUserProxyConfig(
    kLibrary, "WinHttpGetIEProxyConfigForCurrentUser");

constexpr size_t kPiece = 64 * 1024;

// A WinHTTP handle, closed with the library's own function.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

HttpResult Failure(HttpOutcome outcome, const char16_t* what) {
  return {.outcome = outcome,
          .detail = std::u16string(what) + u" failed (error " + ToDecimalUnsigned(::GetLastError()) + u")"};
}

// The session, with the user's proxy: Windows 8.1 and later find it themselves; on older
// systems (and Wine) the proxy of the user's settings is named, when there is one.
HINTERNET OpenSession() {
  if (HINTERNET session =
          Open(L"zevlaunch", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)) {
    return session;
  }
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
  const bool named = GetUserProxyConfig(&user) && user.lpszProxy != nullptr;
  HINTERNET session =
      named ? Open(L"zevlaunch", WINHTTP_ACCESS_TYPE_NAMED_PROXY, user.lpszProxy,
                   user.lpszProxyBypass ? user.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0)
            : Open(L"zevlaunch", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  for (wchar_t* text : {user.lpszAutoConfigUrl, user.lpszProxy, user.lpszProxyBypass}) {
    if (text != nullptr) ::GlobalFree(text);
  }
  return session;
}

struct UrlParts {
  std::wstring host, path;
  INTERNET_PORT port = 0;
  bool secure = false;
};

bool Crack(const std::u16string& url, UrlParts& parts) {
  URL_COMPONENTS components{};
  components.dwStructSize = sizeof components;
  components.dwHostNameLength = components.dwUrlPathLength = components.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!CrackUrl(W(url), 0, 0, &components)) return false;
  if (components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS) return false;
  parts.secure = components.nScheme == INTERNET_SCHEME_HTTPS;
  parts.host.assign(components.lpszHostName, components.dwHostNameLength);
  parts.path.assign(components.lpszUrlPath, components.dwUrlPathLength);
  if (components.lpszExtraInfo != nullptr) parts.path.append(components.lpszExtraInfo, components.dwExtraInfoLength);
  if (parts.path.empty()) parts.path = L"/";
  parts.port = components.nPort;
  return true;
}

std::optional<uint64_t> ContentLength(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!QueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                    WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  uint64_t length = 0;
  for (const wchar_t* c = text; *c != 0; ++c) {
    if (*c < L'0' || *c > L'9') return std::nullopt;
    length = length * 10 + static_cast<uint64_t>(*c - L'0');
  }
  return length;
}

HttpResult ReadBody(HINTERNET request, HttpReceiver& receiver) {
  receiver.Length(ContentLength(request));
  std::vector<char> buffer(kPiece);
  for (;;) {
    if (receiver.StopWanted()) return {.outcome = HttpOutcome::kStopped};
    DWORD read = 0;
    if (!ReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
      return Failure(HttpOutcome::kNoConnection, u"WinHttpReadData");
    }
    if (read == 0) return {.outcome = HttpOutcome::kComplete, .status = 200};
    if (!receiver.Body(buffer.data(), read)) return {.outcome = HttpOutcome::kStopped};
  }
}

HttpResult Exchange(HINTERNET request, HttpReceiver& receiver) {
  if (!SendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !ReceiveResponse(request, nullptr)) {
    return Failure(HttpOutcome::kNoConnection, u"the request");
  }
  DWORD status = 0, size = sizeof status;
  if (!QueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                    &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return Failure(HttpOutcome::kNoConnection, u"WinHttpQueryHeaders");
  }
  // WinHTTP follows redirects to http and https itself; one it did not follow (another
  // scheme) arrives here as the 3xx answer.
  if (status >= 300 && status < 400) {
    return {.outcome = HttpOutcome::kRefusedRedirect,
            .status = static_cast<int32_t>(status),
            .detail = u"a redirect not followed"};
  }
  if (status < 200 || status >= 300) {
    return {.outcome = HttpOutcome::kHttpStatus, .status = static_cast<int32_t>(status), .detail = u"HTTP status"};
  }
  HttpResult result = ReadBody(request, receiver);
  result.status = static_cast<int32_t>(status);
  return result;
}

}  // namespace

bool HttpClientAvailable() { return SystemLibraryModule(kLibrary) != nullptr; }

HttpResult HttpGet(const std::u16string& url, HttpReceiver& receiver) {
  if (!HttpClientAvailable()) return Failure(HttpOutcome::kUnavailable, u"loading winhttp.dll");
  UrlParts parts;
  if (!Crack(url, parts)) return Failure(HttpOutcome::kNoConnection, u"WinHttpCrackUrl");
  const InternetHandle session(OpenSession());
  if (!session) return Failure(HttpOutcome::kUnavailable, u"WinHttpOpen");
  // Name resolution without a limit of its own; connecting, sending and each wait for data
  // up to a minute, after which the transfer counts as failed.
  SetTimeouts(session.Get(), 0, 60000, 60000, 60000);
  const InternetHandle connection(Connect(session.Get(), parts.host.c_str(), parts.port, 0));
  if (!connection) return Failure(HttpOutcome::kNoConnection, u"WinHttpConnect");
  const InternetHandle request(OpenRequest(connection.Get(), L"GET", parts.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, parts.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return Failure(HttpOutcome::kNoConnection, u"WinHttpOpenRequest");
  return Exchange(request.Get(), receiver);
}

}  // namespace zev::os
