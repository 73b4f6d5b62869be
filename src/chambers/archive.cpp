/*
 * Builds the archive settings from start-up options and the store, checks each document address
 * against the archive host, and runs a two-document refresh without ever blocking the caller.
 * startRefresh refuses disallowed addresses at once, hands the rest to the fetch starter and
 * records in slots which document each request serves. pollRefresh fires markReady at its deadline
 * and, once the fetch is done, maps replies back through slots. Both paths end in finish, which
 * settles each reply, installs the accepted lists and clears the ArchiveRefresh that carries all
 * state between calls.
 */
#include "chambers/archive.h"

#include <cctype>
#include <utility>

#include "core/log.h"
#include "core/store.h"

namespace vt {

namespace {

// Per-byte ASCII lowering; the cast to unsigned char keeps std::tolower defined for bytes above
// 0x7f.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

struct HostPort {
  std::string host;  // lower case; IPv6 literals keep their brackets
  // 443 when no port is written, so "host" and "host:443" compare equal in archiveUrlRefusal.
  int port = 443;
};

// host[:port] or [v6]:port, with nothing else in it.
std::optional<HostPort> splitAuthority(const std::string& a) {
  HostPort hp;
  std::string portText;
  bool hasPort = false;
  // Bracketed form: close < 2 only rejects "[]". Inside the brackets only hex digits, ':' and '.'
  // pass, so "[::1]:8443" gives host "[::1]" and port 8443.
  if (!a.empty() && a[0] == '[') {
    std::size_t close = a.find(']');
    if (close == std::string::npos || close < 2) return std::nullopt;
    for (std::size_t i = 1; i < close; ++i) {
      char ch = a[i];
      if (!std::isxdigit(static_cast<unsigned char>(ch)) && ch != ':' && ch != '.') return std::nullopt;
    }
    hp.host = a.substr(0, close + 1);
    std::string rest = a.substr(close + 1);
    // After ']' there is either nothing or ':' plus a port; "[::1]x" is refused.
    if (!rest.empty()) {
      if (rest[0] != ':') return std::nullopt;
      hasPort = true;
      portText = rest.substr(1);
    }
  } else {
    // Splits at the first ':' only, so "a:b:c" leaves port text "b:c", which the digit check
    // refuses. Characters such as '@', '/' and '_' fail the host check.
    std::size_t colon = a.find(':');
    hp.host = a.substr(0, colon);
    if (colon != std::string::npos) {
      hasPort = true;
      portText = a.substr(colon + 1);
    }
    if (hp.host.empty() || hp.host.front() == '.' || hp.host.front() == '-') return std::nullopt;
    for (char ch : hp.host)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-') return std::nullopt;
  }
  if (hasPort) {
    // At most five digits keeps port * 10 within int before the range check; "0" and "70000" are
    // both refused.
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    int port = 0;
    for (char ch : portText) {
      if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      port = port * 10 + (ch - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    hp.port = port;
  }
  // Lowering after the checks makes the host comparison in archiveUrlRefusal case-insensitive.
  hp.host = lower(hp.host);
  return hp;
}

// An empty value counts as unset, so "archive-host=" falls through to the store key.
std::optional<std::string> option(const std::map<std::string, std::string>& options, const char* name) {
  auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

const char* kDownloadFailed = "scaricamento delle camere fallito \u2014 si gioca la copia locale:";

}  // namespace

std::string defaultMainUrl(const std::string& host) { return "https://" + host + "/vitrello/structure_levels.json"; }
std::string defaultPortalUrl(const std::string& host) {
  return "https://" + host + "/vitrello/structure_levels_portals.json";
}

bool validArchiveHost(const std::string& host) { return splitAuthority(host).has_value(); }

// An option that is present but invalid is logged and the default host kept; the store key is not
// tried in that case. The default URLs are built after the host is settled, so they follow an
// accepted custom host, port included.
ArchiveConfig archiveConfig(const std::map<std::string, std::string>& options) {
  ArchiveConfig cfg;
  std::optional<std::string> host = option(options, "archive-host");
  if (!host) host = store().get(kArchiveHostKey);
  if (host && !host->empty()) {
    if (validArchiveHost(*host)) cfg.host = *host;
    else logLine("archive host ignored, not a host name: " + *host);
  }
  std::optional<std::string> ca = option(options, "archive-ca");
  if (!ca) ca = store().get(kArchiveCaKey);
  if (ca) cfg.caFile = *ca;
  cfg.mainUrl = option(options, "levelsurl").value_or(defaultMainUrl(cfg.host));
  cfg.portalUrl = option(options, "portalsurl").value_or(defaultPortalUrl(cfg.host));
  return cfg;
}

std::optional<std::string> archiveUrlRefusal(const std::string& url, const std::string& host) {
  // Blanks, control characters and backslashes are read differently by
  // different URL parsers; an archive address never needs them.
  for (char ch : url) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (u <= 0x20 || u == 0x7f || ch == '\\') return "not a plain address";
  }
  const std::string scheme = "https://";
  if (url.size() < scheme.size() || lower(url.substr(0, scheme.size())) != scheme) return "only https is allowed";
  std::size_t end = url.find_first_of("/?#", scheme.size());
  std::string authority = url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
  // Checked before splitting so the refusal names credentials rather than a host mismatch.
  if (authority.find('@') != std::string::npos) return "credentials are not allowed";
  // Both sides go through splitAuthority, so case and the implicit 443 are normalised. An invalid
  // host setting makes want empty and refuses every address.
  auto want = splitAuthority(host);
  auto got = splitAuthority(authority);
  if (!want || !got || got->host != want->host || got->port != want->port)
    return "host " + authority + " is not the archive host " + host;
  return std::nullopt;
}

// Checks run in order (transport, JSON, playable list); only a fully accepted body is written to
// the cache. A failed cache write is logged but the list is still used, with outcome "network".
DocResult settleDocument(const FetchReply& reply, const std::vector<Json>& builtIn, const char* cacheKey, Lang lang) {
  auto fail = [&](const std::string& why) {
    logLine(translate(kDownloadFailed) + " " + why);
    // A failed document yields no list, so the caller keeps its current one. "cached" means only
    // that the store holds some text under the key; it is not re-checked here.
    return DocResult{std::nullopt, store().get(cacheKey) ? "cached" : "bundled"};
  };
  if (!reply.ok) return fail(reply.error);
  JsonRead doc = parseArchiveText(reply.body);
  if (!doc) return fail(doc.error);
  auto list = archiveList(*doc.json, builtIn, lang);
  if (!list) return fail(translate("il file non contiene camere giocabili"));
  if (!store().set(cacheKey, reply.body)) {
    std::string err = store().lastError().empty() ? "store not available" : store().lastError();
    logLine(translate("camere non salvate in locale:") + " " + err);
  }
  return DocResult{std::move(list), "network"};
}

namespace {

// Document 0 is always main and 1 portals. Progress is clamped after both lists are replaced
// because the current campaign may have shrunk. Clearing readyAt stops pollRefresh from firing the
// deadline afterwards, and resetting pending releases the fetch.
std::optional<std::string> finish(ArchiveRefresh& r, RefreshTarget& t) {
  DocResult main = settleDocument(r.replies[0], r.builtIn.main, kMainCacheKey, r.lang);
  DocResult portal = settleDocument(r.replies[1], r.builtIn.portals, kPortalCacheKey, r.lang);
  if (main.list) setMainList(t.camps, std::move(*main.list));
  if (portal.list) setPortalList(t.camps, std::move(*portal.list));
  clampProgress(t.progress, t.camps.count());
  r.readyAt.reset();
  if (t.markReady) t.markReady();
  logLine(levelsLogLine(t.camps, main.outcome, portal.outcome));
  r.pending.reset();
  r.slots.clear();
  r.outcome = main.outcome;
  return r.outcome;
}

}  // namespace

// Lists already final return "local" without touching r. While a fetch is pending, nothing is
// returned and r is left alone. Without a starter, markReady runs and the current lists stay.
std::optional<std::string> startRefresh(ArchiveRefresh& r, RefreshTarget t, const ArchiveConfig& cfg,
                                        const BuiltIns& b, Lang lang, const FetchStarter& start, double nowMs) {
  if (t.levelsReady) return std::string("local");
  if (r.pending) return std::nullopt;  // one refresh at a time; the running one goes on
  if (!start) {
    if (t.markReady) t.markReady();
    return std::string("bundled");
  }
  // Full reset: replies, slots and the previous outcome from an earlier refresh are dropped.
  r = ArchiveRefresh{};
  r.builtIn = b;
  r.lang = lang;
  r.readyAt = nowMs + kLevelsReadyAfterMs;
  std::vector<std::string> urls;
  const std::string* docUrls[2] = {&cfg.mainUrl, &cfg.portalUrl};
  // Example: main refused and portals allowed gives urls {portals}, slots {1}, and replies[0]
  // already holds the refusal.
  for (int i = 0; i < 2; ++i) {
    const std::string& url = *docUrls[i];
    if (auto why = archiveUrlRefusal(url, cfg.host)) {
      // Refused before any connection: this document falls back.
      r.replies[i] = FetchReply{false, {}, url + ": " + *why};
      continue;
    }
    urls.push_back(url);
    r.slots.push_back(i);
  }
  // With every address refused, there is nothing to wait for, so the refresh ends on this call.
  if (urls.empty()) return finish(r, t);
  r.pending = start(urls, cfg);
  if (!r.pending) {
    // A starter that returns nothing fails only the documents actually requested; refused ones
    // keep their reasons.
    for (int slot : r.slots) r.replies[slot] = FetchReply{false, {}, "no network client"};
    return finish(r, t);
  }
  return std::nullopt;
}

// The deadline is checked on every poll, even while the fetch runs, so the intro can go on without
// the network.
std::optional<std::string> pollRefresh(ArchiveRefresh& r, RefreshTarget t, double nowMs) {
  if (r.readyAt && nowMs >= *r.readyAt) {
    r.readyAt.reset();
    if (t.markReady) t.markReady();
  }
  // Returns nothing when no refresh is pending, so the outcome comes back only on the call that
  // finishes.
  if (!r.pending || !r.pending->done()) return std::nullopt;
  std::vector<FetchReply> got = r.pending->take();
  // Reply k belongs to document slots[k]; with slots {1}, got[0] becomes replies[1]. Missing
  // replies become failures.
  for (std::size_t k = 0; k < r.slots.size(); ++k)
    r.replies[r.slots[k]] = k < got.size() ? std::move(got[k]) : FetchReply{false, {}, "no reply"};
  return finish(r, t);
}

}  // namespace vt
