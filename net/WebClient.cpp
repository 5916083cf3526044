/*
 * Runs one blocking libcurl request per call and reports transport failures in the HttpReply.
 * PostJson checks the URL before anything is sent, while Get goes straight to perform, which both
 * share; a null body pointer there means GET. Each call makes and frees its own handle, after a
 * global setup that runs once.
 */
#include "net/WebClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// libcurl may call this several times for one body, and a return value other than the bytes
// offered aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string hostOf(const std::string& url) {
  size_t start = url.find("://");
  if (start == std::string::npos) return {};
  start += 3;
  if (start < url.size() && url[start] == '[') {
    size_t end = url.find(']', start);
    return end == std::string::npos ? std::string() : url.substr(start + 1, end - start - 1);
  }
  size_t end = url.find_first_of(":/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool WebClient::AllowedForApi(const std::string& url) {
  if (startsWith(url, "https://")) return !hostOf(url).empty();
  if (!startsWith(url, "http://")) return false;
  std::string host = hostOf(url);
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

HttpReply WebClient::PostJson(const std::string& url, const std::string& body) const {
  if (!AllowedForApi(url)) {
    HttpReply refused;
    refused.error = "only https://, or http:// to a loopback host, is allowed for the web API";
    return refused;
  }
  return perform(url, &body);
}

HttpReply WebClient::Get(const std::string& url) const { return perform(url, nullptr); }

HttpReply WebClient::perform(const std::string& url, const std::string* postBody) const {
  globalInit();
  HttpReply reply;
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = "no HTTP handle";
    return reply;
  }
  curl_slist* headers = nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!config_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, config_.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, config_.webTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config_.webConnectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  if (postBody) {
    // "Name;" sends the header with an empty value, which "Name:" would drop.
    std::string apiKey = config_.apiKey.empty() ? "API_KEY;" : "API_KEY: " + config_.apiKey;
    headers = curl_slist_append(headers, apiKey.c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // A name without a value removes the header, so a larger body is not held back waiting for a
    // 100 Continue.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must stay alive until perform returns; the explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
  }
  CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) {
    // Means only that a reply arrived: a 404 or 500 also lands here, so callers must check status
    // too.
    reply.transportOk = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  } else {
    reply.error = curl_easy_strerror(result);
    // A transfer that broke off midway may have left part of a body.
    reply.body.clear();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}
