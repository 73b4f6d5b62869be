#pragma once
// The remote chamber archive: where the two documents live, which addresses
// the program may reach, and the refresh that replaces the campaign lists
// once both documents are in. Nothing here waits or starts a thread: the
// network side (archive_net.cpp) runs the requests elsewhere and the main
// thread polls for them between frames.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chambers/campaigns.h"
#include "core/progress.h"

namespace vt {

// Our archive endpoint unless a setting names another.
inline constexpr const char* kDefaultArchiveHost = "archive.vitrello.game";
inline constexpr const char* kArchiveHostKey = "vitrello_archive_host";
inline constexpr const char* kArchiveCaKey = "vitrello_archive_ca";
inline constexpr long kArchiveTimeoutMs = 5000;    // per document
inline constexpr double kLevelsReadyAfterMs = 6000;  // the intro never waits longer

struct ArchiveConfig {
  std::string host = kDefaultArchiveHost;  // host[:port]: the only place we connect to
  std::string caFile;                      // trusted certificates; empty: the system's
  std::string mainUrl, portalUrl;
  long timeoutMs = kArchiveTimeoutMs;
};

// The documents' default addresses on a host.
std::string defaultMainUrl(const std::string& host);
std::string defaultPortalUrl(const std::string& host);
// A host setting is a DNS name or IP literal with an optional port; anything
// else (a path, credentials, blanks) is not a host.
bool validArchiveHost(const std::string& host);
// The settings from the start-up options ("archive-host", "archive-ca",
// "levelsurl", "portalsurl") and the store keys; an option wins over its
// key, and an invalid host falls back to the default with a warning.
ArchiveConfig archiveConfig(const std::map<std::string, std::string>& options);

// Why an address may not be fetched (not https, credentials, another host
// or port than the archive's), or nothing when it may.
std::optional<std::string> archiveUrlRefusal(const std::string& url, const std::string& host);

struct FetchReply {
  bool ok = false;    // a 2xx answer arrived within the limit
  std::string body;   // exactly as received
  std::string error;  // why not, when !ok
};

// Requests in flight. done() never blocks; take() is called once, after done().
class PendingFetch {
 public:
  virtual ~PendingFetch() = default;
  virtual bool done() = 0;
  virtual std::vector<FetchReply> take() = 0;
};
// Starts GETs of all the addresses at once (each already allowed).
using FetchStarter = std::function<std::unique_ptr<PendingFetch>(const std::vector<std::string>& urls,
                                                                 const ArchiveConfig& cfg)>;
// The libcurl client (archive_net.cpp).
FetchStarter curlFetchStarter();

// The outcome of one document: the list when it was accepted.
struct DocResult {
  std::optional<std::vector<ChamberDef>> list;
  std::string outcome;  // "network", "cached" or "bundled"
};
// Takes one reply: parses and validates the document, caches the text as
// received under `cacheKey` and normalises its chambers, or logs why not and
// tells which copy stays in play.
DocResult settleDocument(const FetchReply& reply, const std::vector<Json>& builtIn, const char* cacheKey, Lang lang);

// What a finished refresh changes.
struct RefreshTarget {
  Campaigns& camps;
  Progress& progress;
  bool levelsReady = false;
  std::function<void()> markReady;
};

// One refresh of both documents, from start to completion.
struct ArchiveRefresh {
  std::unique_ptr<PendingFetch> pending;
  std::vector<int> slots;       // document (0 main, 1 portals) of each fetched address
  FetchReply replies[2];        // refused addresses are answered here at once
  BuiltIns builtIn;
  Lang lang = Lang::It;
  std::optional<double> readyAt;  // markReady is due then, whatever the fetch does
  std::optional<std::string> outcome;  // the main outcome once finished
};

// Starts the refresh. Returns the main outcome when it ends at once ("local"
// when the lists are already final, "bundled" without a network client),
// nothing while the documents are on their way.
std::optional<std::string> startRefresh(ArchiveRefresh& r, RefreshTarget t, const ArchiveConfig& cfg,
                                        const BuiltIns& b, Lang lang, const FetchStarter& start, double nowMs);
// Between frames: runs markReady when its time has come and, once both
// replies are in, replaces the lists, clamps the progress, runs markReady,
// logs the line and returns the main outcome (on that call only).
std::optional<std::string> pollRefresh(ArchiveRefresh& r, RefreshTarget t, double nowMs);

}  // namespace vt
