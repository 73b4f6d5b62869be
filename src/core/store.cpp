#include "core/store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "core/log.h"

namespace vt {

Store::Store(const std::string& file) : file_(file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    err_ = db ? sqlite3_errmsg(db) : "cannot open";
    if (db) sqlite3_close(db);
    logLine("store: " + file + ": " + err_);
    return;
  }
  sqlite3_busy_timeout(db, 2000);
  // WAL with full sync keeps the file whole when the process dies mid-write
  // and makes a commit durable before it returns. A file we may only read
  // cannot switch its journal; it still serves reads, so that is no failure.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  char* msg = nullptr;
  // Reading the schema here also rejects a file that is not a database.
  const char* setup = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT);";
  if (sqlite3_exec(db, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
    err_ = msg ? msg : "setup failed";
    sqlite3_free(msg);
    sqlite3_close(db);
    logLine("store: " + file + ": " + err_);
    return;
  }
  db_ = db;
}

Store::~Store() {
  if (db_) sqlite3_close(db_);
}

std::optional<std::string> Store::get(const std::string& key) {
  if (!db_) return std::nullopt;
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
}  // namespace

bool Store::writeFailed() {
  err_ = db_ ? sqlite3_errmsg(db_) : "store not open";
  if (!warnedWrite_) logLine("store: write failed: " + err_);
  warnedWrite_ = true;
  return false;
}

bool Store::set(const std::string& key, const std::string& value) {
  if (!db_) return false;
  return bindStep(db_, kUpsert, key, &value) || writeFailed();
}

bool Store::setAll(const std::vector<std::pair<std::string, std::string>>& entries) {
  if (!db_) return false;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return writeFailed();
  for (const auto& [key, value] : entries) {
    if (!bindStep(db_, kUpsert, key, &value)) {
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
  return true;
}

bool Store::remove(const std::string& key) {
  if (!db_) return false;
  return bindStep(db_, "DELETE FROM kv WHERE key=?1", key, nullptr) || writeFailed();
}

std::vector<std::string> Store::keys() {
  std::vector<std::string> out;
  if (!db_) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &st, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* v = sqlite3_column_text(st, 0);
    if (v) out.emplace_back(reinterpret_cast<const char*>(v));
  }
  sqlite3_finalize(st);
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
