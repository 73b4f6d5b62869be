// The archive's HTTPS client. Both documents are fetched at once by curl's
// multi interface on one worker thread, so the frame loop never waits on the
// network; the main thread collects the replies through PendingFetch.
#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

#include "chambers/archive.h"

namespace vt {

namespace {

// Far beyond any chamber list; a bigger answer is not an archive document.
constexpr std::size_t kMaxBody = 32u << 20;

struct Transfer {
  std::string url;
  CURL* easy = nullptr;
  FetchReply reply;
  bool tooLarge = false;
  bool finished = false;
  char errbuf[CURL_ERROR_SIZE] = {};
};

std::size_t collect(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t bytes = size * n;
  if (t->reply.body.size() + bytes > kMaxBody) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->reply.body.append(data, bytes);
  return bytes;
}

// The host and port curl itself will connect to must be the archive's: a
// second look with curl's own URL parser, after archiveUrlRefusal.
bool sameHostAsCurlSeesIt(const std::string& url, const std::string& host) {
  auto read = [](CURLU* u, CURLUPart part, unsigned flags) {
    char* s = nullptr;
    std::string out;
    if (curl_url_get(u, part, &s, flags) == CURLUE_OK && s) out = s;
    curl_free(s);
    return out;
  };
  bool same = false;
  CURLU* a = curl_url();
  CURLU* b = curl_url();
  if (a && b && curl_url_set(a, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_set(b, CURLUPART_URL, ("https://" + host + "/").c_str(), 0) == CURLUE_OK) {
    std::string ha = read(a, CURLUPART_HOST, 0), hb = read(b, CURLUPART_HOST, 0);
    for (char& ch : ha) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : hb) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    same = !ha.empty() && ha == hb && read(a, CURLUPART_PORT, CURLU_DEFAULT_PORT) == read(b, CURLUPART_PORT, CURLU_DEFAULT_PORT) &&
           read(a, CURLUPART_SCHEME, 0) == "https";
  }
  curl_url_cleanup(a);
  curl_url_cleanup(b);
  return same;
}

class CurlPending : public PendingFetch {
 public:
  CurlPending(const std::vector<std::string>& urls, const ArchiveConfig& cfg) : transfers_(urls.size()) {
    multi_ = curl_multi_init();
    for (std::size_t i = 0; i < urls.size(); ++i) setUp(transfers_[i], urls[i], cfg);
    worker_ = std::thread([this] { run(); });
  }

  ~CurlPending() override {
    // Leaving early (the program closes mid-refresh) must not wait for the
    // time limit: wake the worker and let it drop the transfers.
    abort_ = true;
    if (multi_) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    for (Transfer& t : transfers_) {
      if (!t.easy) continue;
      if (multi_) curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
    }
    if (multi_) curl_multi_cleanup(multi_);
  }

  bool done() override { return done_.load(std::memory_order_acquire); }

  std::vector<FetchReply> take() override {
    std::vector<FetchReply> out;
    if (!done()) return out;
    for (Transfer& t : transfers_) out.push_back(std::move(t.reply));
    return out;
  }

 private:
  void setUp(Transfer& t, const std::string& url, const ArchiveConfig& cfg) {
    t.url = url;
    if (!multi_) {
      t.reply.error = url + ": no network client";
      t.finished = true;
      return;
    }
    if (!sameHostAsCurlSeesIt(url, cfg.host)) {
      t.reply.error = url + ": not the archive host " + cfg.host;
      t.finished = true;
      return;
    }
    t.easy = curl_easy_init();
    if (!t.easy) {
      t.reply.error = url + ": no network client";
      t.finished = true;
      return;
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // HTTPS to the archive host only: no other protocol, no redirects, no
    // proxy picked up from the environment, and the peer always verified.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!cfg.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, cfg.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, cfg.timeoutMs);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Vitrello/1.0.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_multi_add_handle(multi_, e);
  }

  void complete(Transfer& t, CURLcode rc) {
    t.finished = true;
    const std::string& url = t.url;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (rc == CURLE_OK && status >= 200 && status < 300) {
      t.reply.ok = true;
      t.reply.error.clear();
      return;
    }
    t.reply.body.clear();
    if (t.tooLarge) t.reply.error = url + ": document too large";
    else if (rc != CURLE_OK) t.reply.error = url + ": " + (t.errbuf[0] ? t.errbuf : curl_easy_strerror(rc));
    else t.reply.error = url + ": HTTP " + std::to_string(status);
  }

  void run() {
    int running = 1;
    while (running > 0 && !abort_) {
      if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) complete(*t, m->data.result);
      }
      if (running > 0 && !abort_) curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
    }
    for (Transfer& t : transfers_)
      if (!t.finished) {
        t.finished = true;
        t.reply.body.clear();
        t.reply.error = t.url + ": cancelled";
      }
    done_.store(true, std::memory_order_release);
  }

  std::vector<Transfer> transfers_;
  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::atomic<bool> abort_{false};
  std::atomic<bool> done_{false};
};

}  // namespace

FetchStarter curlFetchStarter() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return [](const std::vector<std::string>& urls, const ArchiveConfig& cfg) -> std::unique_ptr<PendingFetch> {
    return std::make_unique<CurlPending>(urls, cfg);
  };
}

}  // namespace vt
