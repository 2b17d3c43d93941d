#pragma once

// The game's two folders: the storage directory (saves, backup, transfer file) and the install
// directory (assets, the shipped master database). Every operation reports failure by its result
// and a "[Files] <ERROR> ..." log line; nothing throws. Writes are atomic: the bytes go to a sibling
// file, are synced, and the sibling is renamed into place (then the folder is synced), so a reader
// or a crash sees the old file or the new one, never a part.
//
// The operations are virtual so that tests can stand in for a full disk or a failing copy.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rt {

class Files {
 public:
  using path = std::filesystem::path;
  using TimePoint = std::chrono::system_clock::time_point;

  Files(path storageDir, path installDir);
  virtual ~Files() = default;

  // $XDG_DATA_HOME/<app>, or ~/.local/share/<app> (the desktop's per-user data folder).
  static path defaultStorageDir(std::string_view app);
  // The sibling a write goes to before it is renamed over `target`.
  static path siblingOf(const path& target);

  const path& storageDir() const { return storageDir_; }
  const path& installDir() const { return installDir_; }
  path storagePath(std::string_view name) const { return storageDir_ / path(name); }
  path installPath(std::string_view name) const { return installDir_ / path(name); }

  virtual bool ensureDir(const path& dir) const;
  virtual bool exists(const path& file) const;
  virtual std::optional<uint64_t> size(const path& file) const;
  virtual std::optional<TimePoint> lastChange(const path& file) const;
  // Bytes available to this user in the folder's file system.
  virtual std::optional<uint64_t> freeSpace(const path& folder) const;

  virtual std::optional<std::vector<uint8_t>> readBytes(const path& file) const;
  virtual bool writeBytes(const path& file, std::span<const uint8_t> bytes) const;
  virtual bool copy(const path& from, const path& to) const;
  // Renames `from` over `to` (same folder) and syncs the folder.
  virtual bool replace(const path& from, const path& to) const;
  // True when the file is gone afterwards, also when there was none.
  virtual bool remove(const path& file) const;

 private:
  path storageDir_;
  path installDir_;
};

}  // namespace rt
