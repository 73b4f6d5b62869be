#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace vt {

// The persistent key-value store: one SQLite file, one table
// kv(key TEXT PRIMARY KEY, value TEXT), in WAL mode so reads never wait for
// a writer. A write never holds up a frame: when another program holds the
// file's write lock, the store waits a few milliseconds at most and then
// keeps the change in memory, merged by key with the others still waiting.
// Reads see the kept changes, and all of them are written together, in one
// transaction, by the next change or by retry() once the lock is gone, so
// nothing is lost to a busy file. Every write that lands is durable when its
// call returns, and a process killed mid-write loses at most the changes
// that had not landed yet.
//
// A store that cannot be opened reads as empty and ignores writes after a
// single warning line. A file that may only be read (a read-only data
// folder) is opened for reading, so the player's progress still shows; one
// line says that changes will not be kept, and they live only in memory for
// this run. An open store that starts failing warns once for reads and once
// for writes, and keeps trying.
class Store {
 public:
  static constexpr int kBusyWaitMs = 5;      // what a change may wait for another program's lock
  static constexpr double kRetryMs = 500;    // how often retry() tries the kept changes again
  static constexpr int kLastWaitMs = 1000;   // at closing, the kept changes get a longer wait

  Store() = default;  // a closed store: reads give nothing, writes fail
  explicit Store(const std::string& file);
  ~Store();  // writes what is still kept, waiting up to kLastWaitMs
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  bool readOnly() const { return readOnly_; }
  const std::string& file() const { return file_; }

  std::optional<std::string> get(const std::string& key);
  // True when the change is in the file; false when it is kept for later
  // (busy or failing file, read-only store) or the store is closed.
  bool set(const std::string& key, const std::string& value);
  // Several keys in one transaction: all of them land, or none does.
  bool setAll(const std::vector<std::pair<std::string, std::string>>& entries);
  bool remove(const std::string& key);
  std::vector<std::string> keys();
  // How many keys have changes waiting to be written.
  std::size_t pending() const { return pending_.size(); }
  // The timer of the kept changes: called every frame with the frame's
  // clock, it tries them again when kRetryMs have passed since the last try.
  void retry(double nowMs);
  // Reported failure text of the last failing call.
  const std::string& lastError() const { return err_; }

 private:
  bool openReadOnly();  // after a read-write open could not serve reads
  bool flush();         // every kept change in one transaction; true when none is left
  bool writeFailed();   // records the error, warns the first time, returns false

  sqlite3* db_ = nullptr;
  std::string file_;
  std::string err_;
  bool readOnly_ = false;
  bool warnedRead_ = false, warnedWrite_ = false;
  // Changes not yet in the file, by key; no value is a removal.
  std::map<std::string, std::optional<std::string>> pending_;
  double nextRetry_ = 0;
};

// Default location: $XDG_DATA_HOME/vitrello (or ~/.local/share/vitrello).
std::string defaultDataDir();

// The program's one store. Until openStore runs it is a closed store.
Store& store();
void openStore(const std::string& dataDir);  // creates the directory when missing
void closeStore();

}  // namespace vt
