#include "core/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/log.h"

namespace vt {

namespace {

// A path as an SQLite URI: the characters a URI gives a meaning are escaped.
std::string fileUri(const std::string& path) {
  std::string out = "file:";
  for (char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(ch));
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// Whether the connection can read the table.
bool readsTable(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return ok;
}

// Start-up may wait a moment for another program's lock; frames never do.
constexpr int kOpenWaitMs = 250;

}  // namespace

Store::Store(const std::string& file) : file_(file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    err_ = db ? sqlite3_errmsg(db) : "cannot open";
    if (db) sqlite3_close(db);
    if (!openReadOnly()) logLine("store: " + file + ": " + err_);
    return;
  }
  sqlite3_busy_timeout(db, kOpenWaitMs);
  // WAL lets the game read while another program writes, and with full
  // sync keeps the file whole when the process dies mid-write and makes a
  // commit durable before it returns. A file we may only read cannot switch
  // its journal; that is handled below.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  char* msg = nullptr;
  // Reading the schema here also rejects a file that is not a database.
  const char* setup = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT);";
  if (sqlite3_exec(db, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
    err_ = msg ? msg : "setup failed";
    sqlite3_free(msg);
    sqlite3_close(db);
    // A good store in a folder we may not write to still holds the
    // player's progress.
    if (!openReadOnly()) logLine("store: " + file + ": " + err_);
    return;
  }
  sqlite3_busy_timeout(db, kBusyWaitMs);
  db_ = db;
  if (sqlite3_db_readonly(db, "main") == 1) {
    readOnly_ = true;
    logLine("store: " + file + " can only be read: changes will not be kept");
  }
}

bool Store::openReadOnly() {
  // First an ordinary reader, which needs the WAL's side files to exist or
  // be creatable; then, in a folder where nothing can be created, the file
  // read as it stands.
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    std::string uri = fileUri(file_) + query;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, kOpenWaitMs);
      if (readsTable(db)) {
        sqlite3_busy_timeout(db, kBusyWaitMs);
        db_ = db;
        readOnly_ = true;
        logLine("store: " + file_ + " can only be read: changes will not be kept");
        return true;
      }
    }
    if (db) sqlite3_close(db);
  }
  return false;
}

Store::~Store() {
  if (!db_) return;
  if (!pending_.empty() && !readOnly_) {
    // The program is ending: the kept changes may wait a little longer.
    sqlite3_busy_timeout(db_, kLastWaitMs);
    if (!flush()) logLine("store: " + std::to_string(pending_.size()) + " changes could not be written: " + err_);
  }
  sqlite3_close(db_);
}

std::optional<std::string> Store::get(const std::string& key) {
  if (!db_) return std::nullopt;
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key=?1", -1, &st, nullptr) != SQLITE_OK) {
    err_ = sqlite3_errmsg(db_);
    if (!warnedRead_) logLine("store: read failed: " + err_);
    warnedRead_ = true;
    return std::nullopt;
  }
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* v = sqlite3_column_text(st, 0);
    int n = sqlite3_column_bytes(st, 0);
    out = v ? std::string(reinterpret_cast<const char*>(v), static_cast<std::size_t>(n)) : std::string();
  } else if (rc != SQLITE_DONE) {
    err_ = sqlite3_errmsg(db_);
    if (!warnedRead_) logLine("store: read failed: " + err_);
    warnedRead_ = true;
  }
  sqlite3_finalize(st);
  return out;
}

namespace {
bool bindStep(sqlite3* db, const char* sql, const std::string& a, const std::string* b) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(st, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
  if (b) sqlite3_bind_text(st, 2, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return ok;
}
constexpr const char* kUpsert =
    "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value";
constexpr const char* kDelete = "DELETE FROM kv WHERE key=?1";
}  // namespace

bool Store::writeFailed() {
  err_ = db_ ? sqlite3_errmsg(db_) : "store not open";
  if (!warnedWrite_) logLine("store: write failed: " + err_);
  warnedWrite_ = true;
  return false;
}

bool Store::flush() {
  if (pending_.empty()) return true;
  if (readOnly_) {
    err_ = "the store can only be read";
    return false;
  }
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return writeFailed();
  for (const auto& [key, value] : pending_) {
    if (!bindStep(db_, value ? kUpsert : kDelete, key, value ? &*value : nullptr)) {
      writeFailed();
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    writeFailed();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  pending_.clear();
  return true;
}

bool Store::set(const std::string& key, const std::string& value) {
  if (!db_) return false;
  pending_[key] = value;
  return flush();
}

bool Store::setAll(const std::vector<std::pair<std::string, std::string>>& entries) {
  if (!db_) return false;
  for (const auto& [key, value] : entries) pending_[key] = value;
  return flush();
}

bool Store::remove(const std::string& key) {
  if (!db_) return false;
  pending_[key] = std::nullopt;
  return flush();
}

void Store::retry(double nowMs) {
  if (!db_ || readOnly_ || pending_.empty() || nowMs < nextRetry_) return;
  nextRetry_ = nowMs + kRetryMs;
  flush();
}

std::vector<std::string> Store::keys() {
  std::vector<std::string> out;
  if (!db_) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(st, 0);
      if (v) out.emplace_back(reinterpret_cast<const char*>(v));
    }
  }
  sqlite3_finalize(st);
  // The kept changes as the file will have them.
  for (const auto& [key, value] : pending_) {
    auto at = std::lower_bound(out.begin(), out.end(), key);
    bool there = at != out.end() && *at == key;
    if (value && !there) out.insert(at, key);
    if (!value && there) out.erase(at);
  }
  return out;
}

std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/vitrello";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/vitrello";
}

namespace {
std::unique_ptr<Store>& theStore() {
  static std::unique_ptr<Store> s = std::make_unique<Store>();
  return s;
}
}  // namespace

Store& store() { return *theStore(); }

void openStore(const std::string& dataDir) {
  // A directory that cannot be made shows up as the open failing, which
  // gives the store's one warning line.
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  theStore() = std::make_unique<Store>(dataDir + "/store.sqlite3");
}

void closeStore() { theStore() = std::make_unique<Store>(); }

}  // namespace vt
