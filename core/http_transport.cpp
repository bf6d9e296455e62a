/*
 * Sends each read or write as an HTTP request over a libcurl handle that the thread keeps, so
 * connections can be reused. ToWireAddress() takes the credentials out of the address and escapes
 * the rest; prepare() hands both to the handle, get() or put() sets the method, and perform() runs
 * the request. Options persist on the handle, so whatever one request sets, the next must set
 * again or clear. An HTTP error status comes back as an ordinary reply; a transfer that libcurl
 * reports as failed raises.
 */
#include "core/http_transport.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "core/error.h"

namespace kvfin {

namespace {

// libcurl's process-wide set-up, done once before the first handle of any thread.
void ensureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Bytes a URL cannot carry as they are: blanks, controls, non-ASCII and a few delimiters.
void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // "%" counts as plain, so text that is already encoded isn't encoded twice: "a b%2F" becomes
    // "a%20b%2F".
    bool plain = c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' &&
                 c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

// Replaces every occurrence of secret in text (secrets shorter than two characters are left:
// they would blot out ordinary letters, and libcurl's messages never hold them anyway).
void scrub(std::string& text, const std::string& secret) {
  if (secret.size() < 2) return;
  // The search resumes after the three asterisks just written; otherwise a secret such as "**"
  // would be found again inside them without end.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
}

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  // libcurl aborts the transfer if fewer bytes are reported than it delivered. One reply may
  // arrive in several calls, hence the append.
  return size * count;
}

std::string seconds(double value) {
  std::string text = std::to_string(value);
  // 1.500000 becomes "1.5"; 10.000000 loses its zeros only back to the dot, then the dot itself,
  // and stays "10".
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + " s";
}

class HttpClient final : public StoreTransport {
 public:
  explicit HttpClient(CURL* handle) : handle_(handle) {
    putHeaders_ = curl_slist_append(putHeaders_, "Content-Type: application/json");
    // An empty Expect header stops libcurl from waiting for a 100-continue answer before it sends
    // a larger body.
    putHeaders_ = curl_slist_append(putHeaders_, "Expect:");
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &collectBody);
    // libcurl keeps this pointer and the one to errorText_, so the object must stay at one address
    // while the handle lives.
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &body_);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle_, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
  }
  ~HttpClient() override {
    curl_easy_cleanup(handle_);
    curl_slist_free_all(putHeaders_);
  }
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  StoreReply get(std::string_view address) override {
    WireAddress wire = prepare(address);
    // Also undoes the body settings of an earlier put() on this handle; the null method below
    // removes its "PUT".
    curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
    return perform(address, wire);
  }

  StoreReply put(std::string_view address, std::string_view body) override {
    WireAddress wire = prepare(address);
    // libcurl doesn't copy the body, so it must stay alive until perform() returns. The size is
    // given because a string_view needn't end in a zero byte. POSTFIELDS alone would send a POST;
    // CUSTOMREQUEST changes the method's name.
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, putHeaders_);
    return perform(address, wire);
  }

 private:
  WireAddress prepare(std::string_view address) {
    WireAddress wire = ToWireAddress(address);
    const StoreSettings& settings = storeSettings();
    // Rounds up, so that 0.0004 s becomes 1 ms and not 0. Zero is special to libcurl: no limit for
    // the whole request, its own default for the connect phase. Zero, negative and non-finite
    // settings end there.
    auto millis = [](double s) {
      return s > 0 && std::isfinite(s) ? static_cast<long>(std::ceil(s * 1000)) : 0L;
    };
    curl_easy_setopt(handle_, CURLOPT_URL, wire.url.c_str());
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, millis(settings.connectTimeout));
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, millis(settings.requestTimeout));
    if (wire.hasCredentials) {
      curl_easy_setopt(handle_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(handle_, CURLOPT_USERNAME, wire.user.c_str());
      curl_easy_setopt(handle_, CURLOPT_PASSWORD, wire.password.c_str());
    } else {
      // Without this, the credentials of the previous request would go to the next address used on
      // the same handle.
      curl_easy_setopt(handle_, CURLOPT_USERNAME, nullptr);
      curl_easy_setopt(handle_, CURLOPT_PASSWORD, nullptr);
    }
    return wire;
  }

  StoreReply perform(std::string_view address, const WireAddress& wire) {
    body_.clear();
    errorText_[0] = '\0';
    CURLcode code = curl_easy_perform(handle_);
    if (code != CURLE_OK) fail(address, wire, code);
    StoreReply reply;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(body_);
    body_ = std::string();
    return reply;
  }

  [[noreturn]] void fail(std::string_view address, const WireAddress& wire, CURLcode code) {
    const StoreSettings& settings = storeSettings();
    int number = kStoreUnavailable;
    std::string what;
    switch (code) {
      case CURLE_COULDNT_CONNECT:
        what = "the connection was refused or could not be made";
        break;
      case CURLE_OPERATION_TIMEDOUT:
        what = "no answer in the time allowed (connect " + seconds(settings.connectTimeout) +
               ", request " + seconds(settings.requestTimeout) + ")";
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
        what = "the host name could not be resolved";
        break;
      case CURLE_GOT_NOTHING:
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
        what = "the connection was closed without an answer";
        break;
      case CURLE_URL_MALFORMAT:
      case CURLE_UNSUPPORTED_PROTOCOL:
        number = kStoreBadAddress;
        what = "the address is not a valid http(s) address";
        break;
      default:
        what = curl_easy_strerror(code);
        break;
    }
    // libcurl's message may quote parts of the request, so password and user are struck out before
    // it joins the description.
    std::string detail = errorText_;
    scrub(detail, wire.password);
    scrub(detail, wire.user);
    if (!detail.empty()) what += " (" + detail + ")";
    raise(number, "document store " + RedactAddress(address) + ": " + what);
  }

  CURL* handle_;
  curl_slist* putHeaders_ = nullptr;
  std::string body_;
  char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace

WireAddress ToWireAddress(std::string_view address) {
  WireAddress wire;
  std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) {
    appendEscaped(wire.url, address);
    return wire;
  }
  std::size_t hostStart = schemeEnd + 3;
  std::size_t hostEnd = address.find_first_of("/?#", hostStart);
  if (hostEnd == std::string_view::npos) hostEnd = address.size();
  std::string_view authority = address.substr(hostStart, hostEnd - hostStart);
  // The last "@" ends the credentials and the first ":" splits them, so a password may hold both
  // characters unencoded: "u:a@b:c@host" gives "a@b:c".
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    std::size_t colon = userinfo.find(':');
    wire.user = percentDecode(userinfo.substr(0, colon));
    if (colon != std::string_view::npos) wire.password = percentDecode(userinfo.substr(colon + 1));
    wire.hasCredentials = true;
    authority = authority.substr(at + 1);
  }
  std::size_t pathEnd = address.find_first_of("?#", hostEnd);
  if (pathEnd == std::string_view::npos) pathEnd = address.size();
  std::string path;
  for (char c : address.substr(hostEnd, pathEnd - hostEnd)) {
    if (c == '/' && !path.empty() && path.back() == '/') continue;
    path.push_back(c);
  }
  appendEscaped(wire.url, address.substr(0, hostStart));
  appendEscaped(wire.url, authority);
  appendEscaped(wire.url, path);
  appendEscaped(wire.url, address.substr(pathEnd));
  return wire;
}

// Each thread has its own client, made on first use, as a libcurl handle must not serve two
// threads at once. Returns nullptr when no handle can be made; the next call tries again.
StoreTransport* HttpTransportForThisThread() {
  thread_local std::unique_ptr<HttpClient> client;
  thread_local pid_t owner = 0;
  // A child made by fork shares its parent's connection: it must not use or close it.
  if (client && owner != getpid()) static_cast<void>(client.release());
  if (!client) {
    owner = getpid();
    ensureCurlGlobal();
    CURL* handle = curl_easy_init();
    if (!handle) return nullptr;
    client = std::make_unique<HttpClient>(handle);
  }
  return client.get();
}

}  // namespace kvfin
