#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace vt {

// The persistent key-value store: one SQLite file, one table
// kv(key TEXT PRIMARY KEY, value TEXT). Every write is its own transaction, so
// it is durable when the call returns and a process killed mid-write loses at
// most that write. A store that cannot be opened reads as empty and ignores
// writes after a single warning line; an open store that starts failing warns
// once for reads and once for writes, and keeps trying on every call.
class Store {
 public:
  Store() = default;  // a closed store: reads give nothing, writes fail
  explicit Store(const std::string& file);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  const std::string& file() const { return file_; }

  std::optional<std::string> get(const std::string& key);
  bool set(const std::string& key, const std::string& value);
  // Several keys in one transaction: all of them land, or none does.
  bool setAll(const std::vector<std::pair<std::string, std::string>>& entries);
  bool remove(const std::string& key);
  std::vector<std::string> keys();
  // Reported failure text of the last failing call.
  const std::string& lastError() const { return err_; }

 private:
  sqlite3* db_ = nullptr;
  std::string file_;
  std::string err_;
  bool warnedRead_ = false, warnedWrite_ = false;
  bool writeFailed();  // records the error, warns the first time, returns false
};

// Default location: $XDG_DATA_HOME/vitrello (or ~/.local/share/vitrello).
std::string defaultDataDir();

// The program's one store. Until openStore runs it is a closed store.
Store& store();
void openStore(const std::string& dataDir);  // creates the directory when missing
void closeStore();

}  // namespace vt
