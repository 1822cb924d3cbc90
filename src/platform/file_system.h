// Files and folders: the program folder, listing, deleting, reading and safe replacing of files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvr {

// What a file read holds, for the most bytes it may have: a larger file is refused before it is
// read, so a link to /dev/zero or a runaway file cannot take the memory.
enum class FileKind {
  Settings,  // INI files, lists, saves: 1 MB
  Document,  // tracks and menus: 16 MB
  Model,     // 64 MB
  Picture,   // 64 MB
  Font,      // 32 MB
  Sound,     // sounds and music: 256 MB
  Replay,    // hours of six cars: 256 MB
  Any,       // a file of no kind the game reads (a copy, a tool's input): 256 MB
};

std::uintmax_t MaxFileBytes(FileKind kind);

// Paths are plain strings, absolute or relative to the current folder (the program folder while
// the game runs). File contents are bytes in a std::string.
class FileSystem {
 public:
  // The folder that holds the running program (the folder of /proc/self/exe).
  static std::string ProgramFolder();

  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  // A regular file, or a link to one.
  static bool IsFile(const std::string& path);

  // Names (not paths) of every entry of the folder, files and folders alike, sorted by their bytes
  // so that every run lists them in the same order. A missing or unreadable folder lists nothing.
  static std::vector<std::string> ListFolder(const std::string& folder);

  // Creates the folder and any missing parents; returns whether the folder exists afterwards.
  static bool CreateFolders(const std::string& path);

  // Deletes a file or an empty folder. A missing path is not an error; returns whether something
  // was deleted (false also when the deletion failed).
  static bool Delete(const std::string& path);

  // Renames the file to path + suffix, or path + suffix + n (n from 2) when that is taken, never
  // over another file; the new path, or nullopt when the file could not be moved (the file then
  // stays where it was).
  static std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix);

  // Opens a file for reading when it is a regular file (or a link to one) of at most its kind's
  // bytes, and returns the descriptor, which the caller closes. The file is opened without waiting
  // and checked through the descriptor, so a pipe or a device put in its place never blocks the
  // reader. Throws LoadError(path, 0, reason): "cannot open file", "is a folder, not a file",
  // "not a regular file", "larger than 1 MB".
  static int OpenRegularFile(const std::string& path, FileKind kind);
  // Why OpenRegularFile would refuse what is there, for a reader that treats a missing or
  // unreadable file as empty but must not wait on a pipe nor take a device's endless bytes:
  // "not a regular file" or "larger than ...". nullopt when nothing is there, it cannot be looked
  // at, it is a folder (reading one fails at once) or it is a regular file of a size that fits.
  static std::optional<std::string> WhyRefused(const std::string& path, FileKind kind);

  // The whole file's bytes, opened as OpenRegularFile opens it. Throws LoadError(path, 0, reason)
  // as OpenRegularFile does, and "cannot read file".
  static std::string ReadFile(const std::string& path, FileKind kind = FileKind::Any);
  // The same for callers that fall back: nullopt where ReadFile throws.
  static std::optional<std::string> TryReadFile(const std::string& path,
                                                FileKind kind = FileKind::Any);

  // Replaces the file's content with bytes so that a reader sees either the old file or the new
  // one, never a part: the bytes go to a temporary file beside it (".name.tmp-<pid>-<n>"), are
  // flushed to the disk, and the temporary is renamed over the target. A new file gets mode 0644
  // (less the umask), a replaced file keeps its mode; a file without any write permission is not
  // replaced. On failure the temporary is removed, the old file stays as it was, and a
  // std::runtime_error names the path and the reason.
  static void WriteFileAtomic(const std::string& path, const std::string& bytes);

  // Deletes the temporaries WriteFileAtomic left in folder when its process was killed before the
  // rename: entries named as its temporaries whose process no longer runs. A temporary of a
  // running process (another game or KVRSetup writing now) stays. Returns how many were deleted.
  static int RemoveLeftTemporaries(const std::string& folder);
};

}  // namespace kvr
