/*
 * Wraps the POSIX file calls the game needs and turns their errors into return values. A save runs
 * from writeBytes() through writeNewFile(), which fills and syncs the sibling, to replace(), which
 * renames it over the target and syncs the folder. That order matters: renaming before the data is
 * on disk could leave the target's name on an incomplete file after a crash. copy() takes the same
 * route.
 */
#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace rt {
namespace {

void logError(std::string_view op, const std::filesystem::path& p, int err) {
  std::string line = "[Files] <ERROR> ";
  line += op;
  line += " @ ";
  line += p.string();
  line += ": ";
  line += std::strerror(err);
  logLine(line);
}

bool writeAll(int fd, const uint8_t* data, size_t n) {
  // write() may take fewer bytes than asked: with 100 to go and 60 taken, data moves on by 60 and
  // the loop asks for the other 40.
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool syncDir(const std::filesystem::path& dir) {
  // parent_path() of a bare file name is empty, which means the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes the bytes into a new file at `file` and syncs it.
bool writeNewFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    logError("writeBytes()", file, errno);
    return false;
  }
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved at once, because close() and the logging may change errno.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    logError("writeBytes()", file, err);
    ::unlink(file.c_str());
  }
  return ok;
}

}  // namespace

Files::Files(path storageDir, path installDir)
    : storageDir_(std::move(storageDir)), installDir_(std::move(installDir)) {}

Files::path Files::defaultStorageDir(std::string_view app) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  path base;
  // Only an absolute path counts; a relative one falls through to HOME.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / path(app);
}

Files::path Files::siblingOf(const path& target) {
  path p = target;
  // Appends to the name itself, "save.db" to "save.db.part", so the sibling shares the target's
  // folder and can be renamed over it.
  p += ".part";
  return p;
}

bool Files::ensureDir(const path& dir) const {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // This check decides, not the result of create_directories(); ENOTDIR fills in when no error
  // came with it, as when a plain file has that name.
  if (std::filesystem::is_directory(dir, ec)) return true;
  logError("ensureDir()", dir, ec ? ec.value() : ENOTDIR);
  return false;
}

bool Files::exists(const path& file) const {
  struct stat st{};
  return ::stat(file.c_str(), &st) == 0;
}

std::optional<uint64_t> Files::size(const path& file) const {
  struct stat st{};
  // Folders and devices have no size here, though exists() is true for them.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<Files::TimePoint> Files::lastChange(const path& file) const {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  auto since = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

std::optional<uint64_t> Files::freeSpace(const path& folder) const {
  struct statvfs vfs{};
  if (::statvfs(folder.c_str(), &vfs) != 0) {
    logError("freeSpace()", folder, errno);
    return std::nullopt;
  }
  // f_bavail leaves out blocks reserved for root, and f_frsize is their unit: 1000 blocks of 4096
  // give 4096000 bytes.
  return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
}

std::optional<std::vector<uint8_t>> Files::readBytes(const path& file) const {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    logError("readBytes()", file, errno);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      logError("readBytes()", file, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  ::close(fd);
  return out;
}

bool Files::writeBytes(const path& file, std::span<const uint8_t> bytes) const {
  path tmp = siblingOf(file);
  if (!writeNewFile(tmp, bytes)) return false;
  if (!replace(tmp, file)) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool Files::copy(const path& from, const path& to) const {
  // Holds the whole source in memory; if it cannot be read, the target is left untouched.
  auto bytes = readBytes(from);
  if (!bytes) return false;
  return writeBytes(to, *bytes);
}

bool Files::replace(const path& from, const path& to) const {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    logError("replace()", to, errno);
    return false;
  }
  if (!syncDir(to.parent_path())) {
    logError("replace()", to.parent_path(), errno);
    return false;
  }
  return true;
}

bool Files::remove(const path& file) const {
  if (::unlink(file.c_str()) == 0) {
    syncDir(file.parent_path());  // the removal is durable before whatever follows
    return true;
  }
  if (errno == ENOENT) return true;
  logError("remove()", file, errno);
  return false;
}

}  // namespace rt
