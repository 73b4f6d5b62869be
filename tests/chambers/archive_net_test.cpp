// The archive refresh against a real HTTPS server on 127.0.0.1: Python's
// standard library server with a certificate made for the run, trusted
// through the archive CA setting.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/game.h"
#include "archive_support.h"
#include "chambers/archive.h"

namespace vt {
namespace {

using testing::StoreAndLog;
using testing::TempDir;

// Routes: /slow/<ms>/<path> answers after a pause, /status/<code> answers
// with that status, /redirect/<path> points elsewhere on the same server;
// anything else is a file under the document root. Every request is logged
// as "start <path>" when it arrives and "end <path>" once answered.
const char* kServerScript = R"PY(
import http.server, os, ssl, sys, threading, time
root, cert, key, portfile, logfile = sys.argv[1:6]
lock = threading.Lock()
def note(line):
    with lock, open(logfile, 'a') as f:
        f.write(line + '\n')
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        note('start ' + self.path)
        parts = [p for p in self.path.split('?')[0].split('/') if p]
        status, body, headers = 200, b'', {}
        if len(parts) >= 2 and parts[0] == 'slow':
            time.sleep(int(parts[1]) / 1000.0)
            parts = parts[2:]
        if len(parts) == 2 and parts[0] == 'status':
            status, body = int(parts[1]), b'{"error": true}'
        elif parts and parts[0] == 'redirect':
            status = 302
            headers['Location'] = 'https://127.0.0.1:%d/%s' % (self.server.server_address[1], '/'.join(parts[1:]))
        else:
            path = os.path.join(root, *parts)
            if os.path.isfile(path):
                with open(path, 'rb') as f:
                    body = f.read()
            else:
                status, body = 404, b'missing'
        try:
            self.send_response(status)
            for k, v in headers.items():
                self.send_header(k, v)
            self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (OSError, ssl.SSLError):
            pass
        note('end ' + self.path)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def finish_request(self, request, address):
        # The handshake runs on the request's own thread, so a client that
        # never finishes it holds up nobody else.
        try:
            conn = context.wrap_socket(request, server_side=True)
        except (OSError, ssl.SSLError):
            return
        try:
            self.RequestHandlerClass(conn, address, self)
        except (OSError, ssl.SSLError):
            pass
        finally:
            conn.close()
    def handle_error(self, request, address):
        pass
server = Server(('127.0.0.1', 0), Handler)
with open(portfile + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(portfile + '.tmp', portfile)
server.serve_forever()
)PY";

// Reads the whole file in binary mode, so CRLF pairs, a byte-order mark and raw UTF-8 come back
// unchanged for byte-exact comparisons. A file that cannot be opened gives an empty string, which
// start() reads as port 0 and keeps waiting.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Parent directories are created first, so put() can place a document at a nested path under the
// document root. trunc replaces earlier content, and writing an empty string is how
// clearRequests() empties the log.
void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Owns one Python HTTPS server child process and a temp directory holding its key, certificate,
// script, port file, request log and document root. start() must succeed before host(), url() or
// put() are of use, and stop() ends the child before the directory is removed.
class HttpsArchive {
 public:
  TempDir dir;
  // Stays 0 until the child has published its port, so port > 0 means the server is listening.
  int port = 0;
  pid_t pid = -1;

  std::string cert() const { return (dir.path / "cert.pem").string(); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  std::string url(const std::string& path) const { return "https://" + host() + path; }
  std::filesystem::path docs() const { return dir.path / "docs"; }
  std::filesystem::path log() const { return dir.path / "requests.log"; }

  bool start() {
    std::string key = (dir.path / "key.pem").string();
    std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost"
                      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" + key + "' -out '" + cert() +
                      "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    writeFile(dir.path / "server.py", kServerScript);
    std::filesystem::create_directories(docs());
    std::string portFile = (dir.path / "port").string();
    pid = fork();
    if (pid == 0) {
      std::string script = (dir.path / "server.py").string(), root = docs().string(), logFile = log().string();
      // The arguments follow the script's sys.argv[1:6] order: document root, certificate, key,
      // port file, log file.
      execlp("python3", "python3", script.c_str(), root.c_str(), cert().c_str(), key.c_str(), portFile.c_str(),
             logFile.c_str(), static_cast<char*>(nullptr));
      // _exit rather than exit: a child whose exec failed then runs none of the forked test
      // process's destructors or atexit handlers, such as the TempDir removal that would delete
      // the parent's files.
      _exit(127);
    }
    // The script writes the port to a .tmp file and renames it, so once the file exists it holds
    // the whole number. 2000 polls 10 ms apart give the server about 20 s to start.
    for (int i = 0; i < 2000 && port == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (std::filesystem::exists(portFile)) port = std::atoi(readFile(portFile).c_str());
    }
    return port > 0;
  }

  // SIGTERM, then waitpid to reap the child. Resetting pid makes a second call do nothing.
  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  void put(const std::string& path, const std::string& bytes) {
    // Leading slashes are stripped so the URL path joins under docs() instead of replacing it:
    // "/vitrello/x.json" becomes docs/vitrello/x.json. A path made only of slashes makes substr
    // throw std::out_of_range.
    writeFile(docs() / path.substr(path.find_first_not_of('/')), bytes);
  }

  // Each answered request gives two lines, "start <path>" on arrival and "end <path>" once
  // answered, in the order the server threads wrote them.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    std::istringstream in(readFile(log()));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  void clearRequests() const { writeFile(log(), ""); }
};

// Started by the first test that needs it (ctest runs every test in a
// process of its own, and most tests of this binary need no server).
HttpsArchive* server = nullptr;

// Starts the shared server on first use. If that start fails, server stays allocated with port 0,
// so every later call returns false without trying again.
bool serverUp() {
  if (!server) {
    server = new HttpsArchive;
    if (!server->start()) return false;
  }
  return server->port > 0;
}

// Registered as a gtest global environment, whose TearDown runs once after all tests, so the child
// is killed and reaped even when a test failed.
class StopServer : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!server) return;
    server->stop();
    delete server;
    server = nullptr;
  }
};
// gtest takes ownership of the environment; keeping the pointer makes the registration run during
// static initialisation.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new StopServer);

// A listener that takes connections and never says a word: a host that
// cannot be reached in time.
struct SilentHost {
  int fd = -1;
  int port = 0;
  SilentHost() {
    // Binding port 0 lets the kernel pick a free loopback port, which getsockname reads back. The
    // kernel completes TCP connects into the listen backlog although accept is never called, so a
    // client connects and then waits for a TLS handshake that never comes.
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 8);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SilentHost() { close(fd); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
};

const std::string kMainPath = "/vitrello/structure_levels.json";
const std::string kPortalPath = "/vitrello/structure_levels_portals.json";

// A refresh of stand-in campaigns of 200 and 10 chambers against the server.
struct NetRefresh : ::testing::Test {
  StoreAndLog s;
  BuiltIns b{testing::standInList(200, "BASE"), testing::standInList(10, "PORTA"), {}};
  Campaigns camps;
  Progress progress;
  // Counts calls of the callback passed in target(); tests expect exactly one per refresh.
  int ready = 0;
  ArchiveConfig cfg;
  ArchiveRefresh r;

  // Each test starts with an empty request log and a document root holding only the 120-chamber
  // main and 10-chamber portal documents, so files put by an earlier test do not carry over.
  void SetUp() override {
    ASSERT_TRUE(serverUp()) << "the local HTTPS archive did not start (python3 and openssl are needed)";
    setCurrentLang(Lang::It);
    server->clearRequests();
    std::filesystem::remove_all(server->docs());
    server->put(kMainPath, testing::archiveDocument(120).dump());
    server->put(kPortalPath, testing::archiveDocument(10).dump());
    cfg.host = server->host();
    cfg.caFile = server->cert();
    cfg.mainUrl = server->url(kMainPath);
    cfg.portalUrl = server->url(kPortalPath);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& l : s.lines) std::printf("log: %s\n", l.c_str());
  }
  void startLists() { chooseStartLists(camps, b, Lang::It); }
  RefreshTarget target() { return RefreshTarget{camps, progress, false, [this] { ++ready; }}; }
  // Fetches through curl with start time 0. A value comes back when the refresh ends at once, as
  // with a refused URL, and nullopt while downloads are still running.
  std::optional<std::string> start() { return startRefresh(r, target(), cfg, b, Lang::It, curlFetchStarter(), 0); }
  // Polls between pretend frames until the refresh has been applied.
  std::optional<std::string> finish() {
    // Up to 3000 polls 10 ms apart, about 30 s, before giving up with nullopt.
    for (int i = 0; i < 3000; ++i) {
      if (auto o = pollRefresh(r, target(), 0)) return o;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  std::optional<std::string> run() {
    if (auto now = start()) return now;
    return finish();
  }
};

TEST_F(NetRefresh, PlayableDocumentReplacesTheMainCampaignAndClampsProgress) {
  server->put(kMainPath, testing::archiveDocument(120, {7, 119}).dump());
  // Both answers wait, so a client that fetched one after the other would
  // see the first end before the second starts.
  cfg.mainUrl = server->url("/slow/1500" + kMainPath);
  cfg.portalUrl = server->url("/slow/1500" + kPortalPath);
  startLists();
  // idx 150 and max 160 lie beyond the 120 downloaded chambers, so both are expected clamped to
  // 119, the last index.
  progress.idx = 150;
  progress.max = 160;
  EXPECT_EQ(run(), "network");
  ASSERT_EQ(camps.mainLevels.size(), 120u);
  EXPECT_EQ(progress.idx, 119);
  EXPECT_EQ(progress.max, 119);
  EXPECT_EQ(camps.mainLevels[1].name, "ARCHIVIO 2");
  EXPECT_EQ(camps.mainLevels[7].name, "BASE 8");  // no texts: the built-in chamber's of the same index
  EXPECT_EQ(camps.mainLevels[7].voice, "voce 8");
  EXPECT_EQ(camps.mainLevels[119].name, "BASE 120");
  EXPECT_EQ(camps.mainLevels[0].hint, "Trascina il cubo con il mouse e lancialo contro il vetro.");
  EXPECT_EQ(camps.portalLevels.size(), 10u);
  EXPECT_EQ(camps.portalLevels[3].name, "ARCHIVIO 4");
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(s.logged("camere: 120 da network, portali 10 da network"));
  auto log = server->requests();
  // Four lines are two requests, each logged with start and end; both starts coming first means
  // the two fetches overlapped.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].rfind("start", 0), 0u);
  EXPECT_EQ(log[1].rfind("start", 0), 0u);
}

TEST_F(NetRefresh, CacheHoldsTheDocumentExactlyAsReceived) {
  // Blanks, CRLF, escapes, raw UTF-8 and unknown fields in an odd order: the
  // cache keeps every byte, the lists take what they understand.
  const std::string body =
      "\xEF\xBB\xBF[\r\n  {\"zz\" : 1, \"map\" : [ \"#P.E#\" ] ,\"texts\":{\"it\":{\"name\":\"CAFF\\u00c8 \xC3\xA8\"}}}\r\n]\n\n";
  server->put(kMainPath, body);
  startLists();
  EXPECT_EQ(run(), "network");
  EXPECT_EQ(store().get(kMainCacheKey), body);
  EXPECT_EQ(store().get(kPortalCacheKey), testing::archiveDocument(10).dump());
  ASSERT_EQ(camps.mainLevels.size(), 1u);
  EXPECT_EQ(camps.mainLevels[0].name, "CAFF\xC3\x88 \xC3\xA8");
}

TEST_F(NetRefresh, CacheThatCannotBeWrittenStillLeavesTheDownloadInPlay) {
  startLists();
  closeStore();  // every write now fails
  EXPECT_EQ(run(), "network");
  EXPECT_EQ(camps.mainLevels.size(), 120u);
  // The failed cache write is only logged; the refresh still reports "network".
  EXPECT_TRUE(s.logged("camere non salvate in locale: "));
  EXPECT_TRUE(s.logged("camere: 120 da network, portali 10 da network"));
}

TEST_F(NetRefresh, FailedDownloadsKeepTheCachedOrBuiltInList) {
  Json mapless = testing::archiveDocument(5);
  // Emptying element 3's map makes this five-chamber document one the refresh rejects as
  // unplayable.
  mapless[3]["map"] = Json::array();
  struct Case {
    const char* what;
    std::string path;  // of the main document
    std::string body;  // served at kMainPath
    long limitMs;
    bool unplayable;
  } cases[] = {
      {"empty array", kMainPath, "[]", 5000, true},
      {"element 3 with an empty map", kMainPath, mapless.dump(), 5000, true},
      {"maps that are not rows of text", kMainPath, R"([{"map":[1,2]}])", 5000, true},
      {"not JSON", kMainPath, "<html>archive closed</html>", 5000, false},
      {"nested beyond any chamber", kMainPath, testing::deeplyNested(1000000), 5000, false},
      {"HTTP 500", "/status/500", "", 5000, false},
      {"a redirect, not followed", "/redirect" + kMainPath, testing::archiveDocument(120).dump(), 5000, false},
      {"slower than the limit", "/slow/2000" + kMainPath, testing::archiveDocument(120).dump(), 400, false},
  };
  const std::string cached = testing::archiveDocument(50).dump();
  for (const Case& c : cases) {
    // Each case runs twice. With a 50-chamber cache the expected result is "cached" with 50
    // chambers; without one it is "bundled" with the 200 built-ins.
    for (bool withCache : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (withCache ? ", with a cache" : ", without a cache"));
      store().remove(kMainCacheKey);
      store().remove(kPortalCacheKey);
      if (withCache) store().set(kMainCacheKey, cached);
      s.lines.clear();
      server->clearRequests();
      server->put(kMainPath, c.body);
      // Campaigns, progress, captured log and request log are reset for each run, so counts and
      // log lines belong to that run alone.
      camps = Campaigns{};
      progress = Progress{};
      // 40 fits in both 50 and 200 chambers, so an unchanged 40 shows the failed download left
      // progress alone.
      progress.idx = 40;
      startLists();
      cfg.mainUrl = server->url(c.path);
      // Only the "slower than the limit" case uses 400 ms, well below its 2000 ms server delay.
      cfg.timeoutMs = c.limitMs;
      EXPECT_EQ(run(), withCache ? "cached" : "bundled");
      EXPECT_EQ(camps.mainLevels.size(), withCache ? 50u : 200u);
      EXPECT_EQ(progress.idx, 40);
      // A failed download leaves the cache as it was: still the cached text, or still absent.
      EXPECT_EQ(store().get(kMainCacheKey), withCache ? std::optional<std::string>(cached) : std::nullopt);
      EXPECT_TRUE(s.logged("scaricamento delle camere fallito \u2014 si gioca la copia locale: "));
      // Only the cases marked unplayable may log this line; a document that is not JSON, an error
      // status or a timeout must not.
      EXPECT_EQ(s.logged("il file non contiene camere giocabili"), c.unplayable);
      EXPECT_TRUE(s.logged(withCache ? "camere: 50 da cached, portali 10 da network"
                                     : "camere: 200 da bundled, portali 10 da network"));
      EXPECT_EQ(ready, 1);
      ready = 0;
    }
  }
  for (const std::string& line : server->requests())
    EXPECT_EQ(line.find("start " + kMainPath), std::string::npos) << "the redirect was followed";
}

TEST_F(NetRefresh, AddressesOffTheArchiveHostAreRefusedBeforeAnyConnection) {
  std::string port = std::to_string(server->port);
  struct Case {
    std::string levelsurl;
    const char* why;
  } cases[] = {
      {"https://localhost:" + port + kMainPath, "not the archive host"},  // the same server by another name
      {"http://127.0.0.1:" + port + kMainPath, "only https"},
      {"https://127.0.0.1:" + port + "@localhost:" + port + kMainPath, "credentials"},
      {"https://127.0.0.1:1" + kMainPath, "not the archive host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelsurl);
    s.lines.clear();
    server->clearRequests();
    camps = Campaigns{};
    startLists();
    // The config is built from option pairs as the game reads them, so each levelsurl is checked
    // against archive-host. The main list stays on the 200 built-ins, while the portal document
    // still comes from the archive.
    cfg = archiveConfig({{"archive-host", server->host()}, {"archive-ca", server->cert()}, {"levelsurl", c.levelsurl}});
    EXPECT_EQ(run(), "bundled");
    EXPECT_EQ(camps.mainLevels.size(), 200u);
    EXPECT_EQ(camps.portalLevels[0].name, "ARCHIVIO 1");  // the portal document came from the archive host
    EXPECT_TRUE(s.logged(c.why));
    // Any request the server did log must be for the portal document, so no main request reached
    // it.
    for (const std::string& line : server->requests()) EXPECT_NE(line.find(kPortalPath), std::string::npos) << line;
  }
}

TEST_F(NetRefresh, PeerIsVerifiedAgainstTheTrustedCertificates) {
  cfg.caFile.clear();  // the system's trust store does not know our certificate
  startLists();
  EXPECT_EQ(run(), "bundled");
  EXPECT_EQ(camps.mainLevels.size(), 200u);
  EXPECT_FALSE(store().get(kMainCacheKey).has_value());
  // The server logs "start" only in do_GET, after the TLS handshake completes, so a client that
  // refuses the certificate leaves the log empty.
  EXPECT_TRUE(server->requests().empty()) << "a request went to an unverified server";
}

TEST_F(NetRefresh, SilentHostNeitherBlocksTheFramesNorHoldsTheIntroPastSixSeconds) {
  SilentHost silent;
  cfg.host = silent.host();
  cfg.mainUrl = defaultMainUrl(cfg.host);
  cfg.portalUrl = defaultPortalUrl(cfg.host);
  // The frames below pass fake times without sleeping, so both fetches are still waiting on the
  // silent host when the intro lets go.
  cfg.timeoutMs = 2500;
  Game g;
  g.camps.coarse = true;
  chooseStartLists(g.camps, b, Lang::It);
  g.progress.idx = 150;
  g.intro = true;
  EXPECT_FALSE(refreshLevels(g, curlFetchStarter(), 1000, cfg, b));
  // Frames go on while the documents are on their way.
  EXPECT_FALSE(archivePoll(g, 1000));
  frame(g, 1000, {});
  frame(g, 6999, {});
  EXPECT_FALSE(g.levelsReady);
  // 7000 is 6000 ms after the refresh began at 1000. From that frame on, levels are ready without
  // the download; at 6999 they were not.
  frame(g, 7000, {});
  EXPECT_TRUE(g.levelsReady);
  EXPECT_TRUE(g.archive.pending) << "the fetch was still running";
  std::optional<std::string> outcome;
  // Fake times count on from 7000 while real time passes, until the 2500 ms limit ends both
  // fetches and both lists fall back to the built-ins.
  for (int i = 0; i < 3000 && !outcome; ++i) {
    outcome = archivePoll(g, 7000 + i);
    if (!outcome) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(outcome, "bundled");
  EXPECT_EQ(g.camps.mainLevels.size(), 200u);
  // 150 fits in the 200 built-in chambers, so it stays unchanged.
  EXPECT_EQ(g.progress.idx, 150);
  EXPECT_TRUE(s.logged("camere: 200 da bundled, portali 10 da bundled"));
}

TEST_F(NetRefresh, ClosingMidFetchDoesNotWaitForTheLimit) {
  SilentHost silent;
  cfg.host = silent.host();
  cfg.mainUrl = defaultMainUrl(cfg.host);
  cfg.portalUrl = defaultPortalUrl(cfg.host);
  // A 60 s limit the silent host would run out. Finishing in under 10 s shows that replacing the
  // refresh does not wait for that limit.
  cfg.timeoutMs = 60000;
  startLists();
  EXPECT_FALSE(start());
  auto t0 = std::chrono::steady_clock::now();
  // Assigning a fresh ArchiveRefresh replaces the one whose fetches are in flight.
  r = ArchiveRefresh{};
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

// The program's own start-up against the archive: the store decides which
// copy is in play before the refresh.
struct StartUpRefresh : NetRefresh {
  Game g;
  // Runs the program's start-up with the test's options plus the archive host and CA. The store's
  // temp dir is the data dir and Italian is the system language.
  void startGame(std::map<std::string, std::string> options) {
    options["archive-host"] = server->host();
    options["archive-ca"] = server->cert();
    Params p;
    p.values = options;
    StartOptions so;
    so.dataDir = s.dir.str();
    so.systemLanguages = {"it"};
    startUp(g, p, so);
  }
};

TEST_F(StartUpRefresh, UnplayableCacheIsRemovedSoAFailedRefreshPlaysTheBuiltInList) {
  // The empty map of the second chamber makes this cached document unplayable.
  store().set(kMainCacheKey, R"([{"map":["#P#"]},{"map":[]}])");
  // /status/500 makes the refresh fail; with the cache removed, only the built-ins remain.
  startGame({{"levelsurl", server->url("/status/500")}});
  EXPECT_FALSE(store().get(kMainCacheKey).has_value());
  // archiveConfig reads the same option values that start-up was given.
  EXPECT_FALSE(refreshLevels(g, curlFetchStarter(), 0, archiveConfig(g.params.values)));
  std::optional<std::string> outcome;
  for (int i = 0; i < 3000 && !outcome; ++i) {
    outcome = archivePoll(g, 0);
    if (!outcome) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(outcome, "bundled");
  EXPECT_EQ(g.camps.mainLevels.size(), builtInMain().size());
  EXPECT_TRUE(g.levelsReady);
}

TEST_F(StartUpRefresh, LocalLevelsIgnoreTheCacheKeepItAndFetchNothing) {
  const std::string cached = testing::archiveDocument(120).dump();
  store().set(kMainCacheKey, cached);
  startGame({{"locallevels", "1"}});
  EXPECT_TRUE(g.levelsReady);
  EXPECT_EQ(g.camps.mainLevels.size(), builtInMain().size());
  // With locallevels set, the refresh returns "local" at once and starts no fetch, as pending and
  // the empty request log confirm.
  EXPECT_EQ(refreshLevels(g, curlFetchStarter(), 0, archiveConfig(g.params.values)), "local");
  EXPECT_FALSE(g.archive.pending);
  EXPECT_EQ(store().get(kMainCacheKey), cached);
  EXPECT_TRUE(server->requests().empty());
}

// What a maintainer publishes: the headless tool exports the built-in lists
// as the two archive documents, a static HTTPS host serves them as files,
// and the game, pointed at that host by its store key, takes them.
TEST_F(StartUpRefresh, TheExportedDocumentsAreTakenFromAStaticHost) {
  const std::string cli = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli";
  TempDir out;
  std::string log = (out.path / "log.txt").string();
  auto status = [&](const std::string& args) {
    // Sends the tool's output to a log file. The lambda gives the exit status, or -1 when the tool
    // did not exit normally, such as when killed by a signal.
    int st = std::system((cli + " archive " + args + " >'" + log + "' 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  EXPECT_EQ(status("export"), 2);  // where to?
  // A built-in list with no chamber makes no document the game would play,
  // so it is not written, and the tool says so with its status.
  bool everyList = !builtInMain().empty() && !builtInPortals().empty();
  // On a wrong status, the tool's own output is printed.
  ASSERT_EQ(status("export --out '" + out.str() + "'"), everyList ? 0 : 1) << readFile(log);
  // Clears the document root so only the exported files are served.
  std::filesystem::remove_all(server->docs());
  std::string mainText;
  for (const std::string& path : {kMainPath, kPortalPath}) {
    SCOPED_TRACE(path);
    const std::vector<Json>& list = path == kMainPath ? builtInMain() : builtInPortals();
    // substr(1) drops the leading slash, so each export is expected at the same relative path the
    // server uses.
    std::filesystem::path file = out.path / path.substr(1);
    if (list.empty()) {
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    std::string text = readFile(file);
    EXPECT_EQ(Json::parse(text), Json(list));  // the stored chambers, as the archive holds them
    server->put(path, text);
    if (path == kMainPath) mainText = text;
  }
  ASSERT_FALSE(mainText.empty());

  // No host option this time: the store keys alone point the game at the server.
  store().set(kArchiveHostKey, server->host());
  store().set(kArchiveCaKey, server->cert());
  StartOptions so;
  so.dataDir = s.dir.str();
  so.systemLanguages = {"en"};
  startUp(g, Params{}, so);
  EXPECT_FALSE(refreshLevels(g, curlFetchStarter(), 0, archiveConfig(g.params.values)));
  std::optional<std::string> outcome;
  for (int i = 0; i < 3000 && !outcome; ++i) {
    outcome = archivePoll(g, 0);
    if (!outcome) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(outcome, "network");
  // The cache holds exactly the exported text that was served.
  EXPECT_EQ(store().get(kMainCacheKey), mainText);
  // The expected list is the built-ins as played in English, the system language given to
  // start-up.
  std::vector<ChamberDef> builtIn = playedList(builtInMain(), Lang::En);
  ASSERT_EQ(g.camps.mainLevels.size(), builtIn.size());
  for (std::size_t i = 0; i < builtIn.size(); ++i) {
    EXPECT_EQ(g.camps.mainLevels[i].name, builtIn[i].name) << i;
    EXPECT_EQ(g.camps.mainLevels[i].map, builtIn[i].map) << i;
  }
  if (!builtInPortals().empty()) {
    EXPECT_TRUE(s.logged("portali " + std::to_string(builtInPortals().size()) + " da network"));
  }
}

}  // namespace
}  // namespace vt
