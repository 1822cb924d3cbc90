// Files and folders: the program folder, listing, deleting, reading and safe replacing of files.
#include "platform/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/load_error.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// Permissions of a file the game creates, before the umask.
constexpr mode_t kNewFileMode = 0644;
// Names tried for the temporary file before giving up; each try that finds the name taken moves on.
constexpr int kTemporaryNameTries = 1000;
// Names tried for a file moved aside, as many: a thousand kept files are past any real need.
constexpr int kAsideNameTries = 1000;

std::runtime_error WriteError(const std::string& path, const std::string& reason) {
  return std::runtime_error(path + ": cannot write the file: " + reason);
}

std::string ErrnoText(int error) { return std::strerror(error); }

// A temporary is named "." + the target's name + kTemporaryMark + the writer's pid + "-" + n.
constexpr std::string_view kTemporaryMark = ".tmp-";

// Opens a new temporary file beside the target; the name it got is stored in temporaryPath.
int CreateTemporary(const fs::path& target, mode_t mode, std::string& temporaryPath) {
  const fs::path folder = target.parent_path();
  const std::string stem = "." + target.filename().string() + std::string(kTemporaryMark) +
                           std::to_string(getpid()) + "-";
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    temporaryPath = (folder / (stem + std::to_string(n))).string();
    const int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// After a rename the folder's entry must reach the disk too; failure here loses nothing already
// visible, so it is not reported.
void FlushFolder(const fs::path& folder) {
  const std::string name = folder.empty() ? "." : folder.string();
  const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The pid of the process that writes through the temporary named entry, or 0 when entry is not
// named as a temporary.
pid_t TemporaryWriter(std::string_view entry) {
  const size_t mark = entry.rfind(kTemporaryMark);
  if (entry.size() < 2 || entry.front() != '.' || mark == std::string_view::npos || mark < 2) return 0;
  const std::string_view tail = entry.substr(mark + kTemporaryMark.size());
  const size_t dash = tail.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pid = tail.substr(0, dash);
  if (!AllDigits(pid) || !AllDigits(tail.substr(dash + 1)) || pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

constexpr std::uintmax_t kMegabyte = 1024 * 1024;

std::string SizeText(std::uintmax_t bytes) { return std::to_string(bytes / kMegabyte) + " MB"; }

// The reason a file of that status is not read as one of kind, or nullopt when it may be.
std::optional<std::string> WhyStatusRefused(const struct stat& status, FileKind kind) {
  if (S_ISDIR(status.st_mode)) return "is a folder, not a file";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (static_cast<std::uintmax_t>(status.st_size) > MaxFileBytes(kind)) {
    return "larger than " + SizeText(MaxFileBytes(kind));
  }
  return std::nullopt;
}

// Whether a process of that pid runs (one of another user's counts: it may be writing).
bool ProcessRuns(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::uintmax_t MaxFileBytes(FileKind kind) {
  switch (kind) {
    case FileKind::Settings: return 1 * kMegabyte;
    case FileKind::Document: return 16 * kMegabyte;
    case FileKind::Model: return 64 * kMegabyte;
    case FileKind::Picture: return 64 * kMegabyte;
    case FileKind::Font: return 32 * kMegabyte;
    case FileKind::Sound: return 256 * kMegabyte;
    case FileKind::Replay: return 256 * kMegabyte;
    case FileKind::Any: return 256 * kMegabyte;
  }
  return 0;
}

std::string FileSystem::ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

bool FileSystem::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool FileSystem::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FileSystem::IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::vector<std::string> FileSystem::ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool FileSystem::CreateFolders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::optional<std::string> FileSystem::MoveAside(const std::string& path, const std::string& suffix) {
  for (int n = 1; n <= kAsideNameTries; ++n) {
    const std::string target = path + suffix + (n > 1 ? std::to_string(n) : "");
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      FlushFolder(fs::path(path).parent_path());
      return target;
    }
    if (errno == EEXIST) continue;
    // A file system that cannot refuse to replace: look first, then rename.
    if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    if (rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
    FlushFolder(fs::path(path).parent_path());
    return target;
  }
  return std::nullopt;
}

bool FileSystem::Delete(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

int FileSystem::OpenRegularFile(const std::string& path, FileKind kind) {
  // Without O_NONBLOCK opening a pipe waits for a writer; a device is never a controlling terminal.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A missing file needs no more words; a link to itself or a forbidden file does.
    const int error = errno;
    throw LoadError(path, 0,
                    error == ENOENT ? "cannot open file" : "cannot open file: " + ErrnoText(error));
  }
  struct stat status {};
  std::optional<std::string> why;
  if (fstat(fd, &status) != 0) {
    why = "cannot read file";
  } else {
    why = WhyStatusRefused(status, kind);
  }
  // A regular file is read the usual way: a read that waits for the disk rather than failing.
  if (!why && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) why = "cannot read file";
  if (why) {
    close(fd);
    throw LoadError(path, 0, *why);
  }
  return fd;
}

std::optional<std::string> FileSystem::WhyRefused(const std::string& path, FileKind kind) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  return WhyStatusRefused(status, kind);
}

std::string FileSystem::ReadFile(const std::string& path, FileKind kind) {
  const int fd = OpenRegularFile(path, kind);
  // One byte more than the kind allows tells a file that grew past it since it was opened.
  const std::uintmax_t most = MaxFileBytes(kind);
  std::string bytes;
  struct stat status {};
  if (fstat(fd, &status) == 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
  char block[64 * 1024];
  while (true) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      throw LoadError(path, 0, "cannot read file");
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
    if (bytes.size() > most) {
      close(fd);
      throw LoadError(path, 0, "larger than " + SizeText(most));
    }
  }
  close(fd);
  return bytes;
}

std::optional<std::string> FileSystem::TryReadFile(const std::string& path, FileKind kind) {
  try {
    return ReadFile(path, kind);
  } catch (const LoadError&) {
    return std::nullopt;
  }
}

void FileSystem::WriteFileAtomic(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  if (target.filename().empty()) throw WriteError(path, "the path names no file");

  // A replaced file keeps its mode; anything else in the way (a folder) makes the rename fail.
  mode_t mode = kNewFileMode;
  struct stat existing {};
  const bool replacing = stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (replacing) mode = existing.st_mode & 07777;
  // A file its owner made read-only is kept as it is, even by one allowed to write anywhere: the
  // rename would otherwise replace it as easily as a writable one.
  if (replacing && (mode & 0222) == 0) throw WriteError(path, "the file is read-only");

  std::string temporary;
  const int fd = CreateTemporary(target, mode, temporary);
  if (fd < 0) throw WriteError(path, ErrnoText(errno));

  // Every failure after this point removes the temporary before reporting.
  auto fail = [&](int error) {
    unlink(temporary.c_str());
    return WriteError(path, ErrnoText(error));
  };
  // open() applied the umask; a replaced file keeps exactly the mode it had.
  if (replacing && fchmod(fd, mode) != 0) {
    const int error = errno;
    close(fd);
    throw fail(error);
  }
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    throw fail(error);
  }
  if (close(fd) != 0) throw fail(errno);
  if (rename(temporary.c_str(), path.c_str()) != 0) throw fail(errno);
  FlushFolder(target.parent_path());
}

int FileSystem::RemoveLeftTemporaries(const std::string& folder) {
  int removed = 0;
  for (const std::string& entry : ListFolder(folder)) {
    const pid_t writer = TemporaryWriter(entry);
    if (writer <= 0 || ProcessRuns(writer)) continue;
    const fs::path path = fs::path(folder) / entry;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec)) && fs::remove(path, ec)) ++removed;
  }
  return removed;
}

}  // namespace kvr
