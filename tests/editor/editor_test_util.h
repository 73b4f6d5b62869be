#pragma once
// Shared pieces of the editor tests: a real store file in a fresh directory.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/store.h"

namespace vt::test {

class TempStore {
 public:
  TempStore() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("vitrello-editor-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<Store>((dir_ / "store.sqlite3").string());
  }
  ~TempStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Store& store() { return *store_; }
  const std::filesystem::path& dir() const { return dir_; }
  // A second connection to the same file, as the next run would open it.
  std::unique_ptr<Store> reopen() const { return std::make_unique<Store>((dir_ / "store.sqlite3").string()); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Store> store_;
};

}  // namespace vt::test
