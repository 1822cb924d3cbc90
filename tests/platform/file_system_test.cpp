// Files and folders: listing, deleting, reading, and replacing a file without ever losing the old
// one.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/load_error.h"
#include "support/memory_limit.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(FileSystem, ProgramFolderHoldsTheRunningProgram) {
  const std::string folder = FileSystem::ProgramFolder();
  EXPECT_TRUE(FileSystem::IsDirectory(folder));
  // The name of the test executable is written out here, so renaming the program breaks this check
  // even though the folder is right.
  EXPECT_TRUE(FileSystem::IsFile(folder + "/platform_text_tests"));
}

TEST(FileSystem, TellsFilesFoldersAndMissingPathsApart) {
  TempDir dir;
  const std::string file = dir.Write("car.ini", "x");
  const std::string folder = dir.File("save");
  fs::create_directory(folder);
  const std::string missing = dir.File("nothing");
  // `path` is a reference, so the three strings above have to outlive the table; binding it to a
  // temporary would leave it dangling.
  const struct {
    const std::string& path;
    bool exists, isDirectory, isFile;
  } cases[] = {
      {file, true, false, true}, {folder, true, true, false}, {missing, false, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileSystem::Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(FileSystem::IsDirectory(c.path), c.isDirectory) << c.path;
    EXPECT_EQ(FileSystem::IsFile(c.path), c.isFile) << c.path;
  }
}

TEST(FileSystem, ListsFolderEntriesSortedByName) {
  TempDir dir;
  for (const char* name : {"b.kvr", "AutoSave.kvr", "a.kvr", "start.kvr"}) dir.Write(name, "");
  fs::create_directory(dir.Path() / "sub");
  // Order goes by byte value, not by alphabet: 'A' (65) comes before 'a' (97), so "AutoSave.kvr"
  // leads. Subfolders are listed among the files by the same rule.
  const std::vector<std::string> expected = {"AutoSave.kvr", "a.kvr", "b.kvr", "start.kvr", "sub"};
  EXPECT_EQ(FileSystem::ListFolder(dir.Path().string()), expected);
  // A missing folder gives an empty list, not an exception, so callers can't tell it from an empty
  // one.
  EXPECT_TRUE(FileSystem::ListFolder(dir.File("missing")).empty());
}

TEST(FileSystem, CreatesFoldersAndDeletes) {
  TempDir dir;
  const std::string nested = dir.File("replays/old/2026");
  EXPECT_TRUE(FileSystem::CreateFolders(nested));
  // True means the folder stands there afterwards, not that this call made it.
  EXPECT_TRUE(FileSystem::CreateFolders(nested));  // already there
  EXPECT_TRUE(FileSystem::IsDirectory(nested));
  // The path runs through a regular file, so no folder can be made below it; that failure comes
  // back as false and is not thrown.
  EXPECT_FALSE(FileSystem::CreateFolders(dir.Write("file", "x") + "/below"));

  const std::string save = dir.Write("save.kvr", "x");
  EXPECT_TRUE(FileSystem::Delete(save));
  EXPECT_FALSE(FileSystem::Exists(save));
  EXPECT_FALSE(FileSystem::Delete(save));  // a missing file is no error, only nothing deleted
  EXPECT_FALSE(FileSystem::Delete(dir.File("replays")));  // not empty: kept
  EXPECT_TRUE(FileSystem::IsDirectory(nested));
}

TEST(FileSystem, ReadsBytesExactly) {
  TempDir dir;
  // The length is given because a string built from the bare literal would end at the NUL, after 4
  // of its 8 bytes. CR LF, NUL and a byte above 127 show up any text conversion.
  const std::string bytes("A\r\nB\0C\xF8\n", 8);
  EXPECT_EQ(FileSystem::ReadFile(dir.Write("raw.bin", bytes)), bytes);
  EXPECT_EQ(FileSystem::ReadFile(dir.Write("empty", "")), "");
}

TEST(FileSystem, ReadingMissingFileOrFolderThrowsLoadError) {
  TempDir dir;
  // Both the absent file and the folder must come back as LoadError with the path exactly as it
  // was passed in. The line is 0 because no line of text is at fault.
  for (const std::string& path : {dir.File("missing.kvr"), dir.Path().string()}) {
    try {
      FileSystem::ReadFile(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), path);
      EXPECT_EQ(e.Line(), 0);
    }
    // TryReadFile fails on the same paths, but answers with an empty optional.
    EXPECT_FALSE(FileSystem::TryReadFile(path).has_value());
  }
}

// What stands at a path a reader is given, made in a test folder, and the error reading it as a
// settings file gives. A pipe without a writer would block an ordinary open for ever, and
// /dev/zero never ends.
struct RefusedPath {
  const char* what;
  void (*make)(const std::string& path);
  const char* reason;
};

// ASSERT_EQ returns only from this helper, not from the test calling it; after a failed mkfifo the
// test goes on with nothing at the path.
void MakePipe(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }
void LinkToZero(const std::string& path) { fs::create_symlink("/dev/zero", path); }
// The link's target is the bare file name, which is resolved in the link's own folder and so leads
// back to the link.
void LinkToItself(const std::string& path) { fs::create_symlink(fs::path(path).filename(), path); }
// A sparse file one byte over the limit: no byte of it is ever written or read.
void OneByteTooLarge(const std::string& path) {
  // The unnamed stream creates the empty file and closes it at once; resize_file needs an existing
  // file to extend.
  std::ofstream{path};
  fs::resize_file(path, MaxFileBytes(FileKind::Settings) + 1);
}

const RefusedPath kRefusedPaths[] = {
    {"a pipe", MakePipe, "not a regular file"},
    {"a link to /dev/zero", LinkToZero, "not a regular file"},
    {"a link to itself", LinkToItself, "cannot open file: Too many levels of symbolic links"},
    {"a file over 1 MB", OneByteTooLarge, "larger than 1 MB"},
};

TEST(FileSystem, ReadsOnlyRegularFilesOfASizeThatFitsTheirKind) {
  // One alarm covers all four cases together. SIGALRM is not handled here, so it ends the whole
  // test program.
  alarm(20);  // a reader that waits on the pipe fails the test instead of hanging it
  const test::MemoryLimit bounded(256u << 20);  // and one that reads /dev/zero runs out
  for (const RefusedPath& c : kRefusedPaths) {
    // Each case gets a fresh folder, because mkfifo and create_symlink fail when something already
    // stands at the path.
    TempDir dir;
    const std::string path = dir.File("config.ini");
    c.make(path);
    try {
      FileSystem::ReadFile(path, FileKind::Settings);
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": " + c.reason) << c.what;
    }
    // OpenRegularFile returns a descriptor. If it wrongly succeeds, close() gives it back and the
    // missing exception is reported; when it throws, close() is not reached.
    EXPECT_THROW(close(FileSystem::OpenRegularFile(path, FileKind::Settings)), LoadError) << c.what;
    EXPECT_FALSE(FileSystem::TryReadFile(path, FileKind::Settings).has_value()) << c.what;
  }
  // Cancels the pending alarm, which would otherwise kill whatever test is running when the 20
  // seconds are up.
  alarm(0);
}

TEST(FileSystem, AFileOfExactlyItsKindsLimitIsRead) {
  TempDir dir;
  const std::string path = dir.Write("names.txt", std::string(MaxFileBytes(FileKind::Settings), 'x'));
  // The limit is inclusive: a file of exactly this size is read, and one byte more is refused, as
  // the table above shows.
  EXPECT_EQ(FileSystem::ReadFile(path, FileKind::Settings).size(), MaxFileBytes(FileKind::Settings));
  // A larger kind takes a file too large for settings.
  dir.Write("names.txt", std::string(MaxFileBytes(FileKind::Settings) + 1, 'x'));
  EXPECT_EQ(FileSystem::ReadFile(path, FileKind::Document).size(), MaxFileBytes(FileKind::Settings) + 1);
}

TEST(FileSystem, TellsWhyWhatIsThereWouldBeRefused) {
  TempDir dir;
  EXPECT_EQ(FileSystem::WhyRefused(dir.File("missing"), FileKind::Settings), std::nullopt);
  // No reason is given for a folder, although ReadFile throws for one. So nullopt does not promise
  // that a read will succeed.
  EXPECT_EQ(FileSystem::WhyRefused(dir.Path().string(), FileKind::Settings), std::nullopt);
  EXPECT_EQ(FileSystem::WhyRefused(dir.Write("fine.ini", "[A]"), FileKind::Settings), std::nullopt);
  MakePipe(dir.File("pipe"));
  EXPECT_EQ(FileSystem::WhyRefused(dir.File("pipe"), FileKind::Settings), "not a regular file");
  OneByteTooLarge(dir.File("big"));
  EXPECT_EQ(FileSystem::WhyRefused(dir.File("big"), FileKind::Settings), "larger than 1 MB");
}

TEST(FileSystem, AtomicWriteReplacesContentExactly) {
  TempDir dir;
  const std::string path = dir.Write("save.kvr", "a much longer old content that must vanish");
  const std::string bytes("new\0\r\n\xFF", 7);
  // The old content is 42 bytes and the new one 7, so writing over the start without cutting the
  // file would leave an old tail.
  FileSystem::WriteFileAtomic(path, bytes);
  EXPECT_EQ(TempDir::Read(path), bytes);
  FileSystem::WriteFileAtomic(dir.File("fresh.kvr"), "");
  EXPECT_TRUE(FileSystem::IsFile(dir.File("fresh.kvr")));
  // No temporary stays behind.
  const std::vector<std::string> expected = {"fresh.kvr", "save.kvr"};
  // ListFolder includes names that begin with a dot, so a hidden temporary left behind would show
  // up in this comparison.
  EXPECT_EQ(FileSystem::ListFolder(dir.Path().string()), expected);
}

TEST(FileSystem, AtomicWriteKeepsTheModeOfAReplacedFile) {
  TempDir dir;
  const std::string path = dir.Write("config.ini", "old");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  FileSystem::WriteFileAtomic(path, "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // st_mode also carries the file type; the mask leaves only the permission bits. A file renamed
  // into place brings its own mode, so the writer has to carry over the old 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A rename needs write permission on the folder, not on the file, and root passes permission
// checks anyway. The refusal therefore has to come from looking at the file's mode, and this test
// needs no skip for root.
TEST(FileSystem, AReadOnlyFileIsNotReplacedWhoeverWrites) {
  TempDir dir;
  const std::string path = dir.Write("config.ini", "old");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  try {
    FileSystem::WriteFileAtomic(path, "new");
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), path + ": cannot write the file: the file is read-only");
  }
  EXPECT_EQ(TempDir::Read(path), "old");
  EXPECT_EQ(FileSystem::ListFolder(dir.Path().string()), std::vector<std::string>{"config.ini"});
}

TEST(FileSystem, FailedAtomicWriteLeavesEverythingAsItWas) {
  TempDir dir;
  // A missing folder: nothing can be created.
  EXPECT_THROW(FileSystem::WriteFileAtomic(dir.File("missing/save.kvr"), "new"),
               std::runtime_error);
  // The writer does not create missing parent folders.
  EXPECT_FALSE(FileSystem::Exists(dir.File("missing")));

  // A folder in the way: the temporary is written, the rename fails, the temporary goes.
  fs::create_directories(dir.Path() / "save.kvr" / "inside");
  EXPECT_THROW(FileSystem::WriteFileAtomic(dir.File("save.kvr"), "new"), std::runtime_error);
  EXPECT_TRUE(FileSystem::IsDirectory(dir.File("save.kvr/inside")));
  EXPECT_EQ(FileSystem::ListFolder(dir.Path().string()), std::vector<std::string>{"save.kvr"});
}

TEST(FileSystem, FailedAtomicWriteInReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const std::string folder = dir.File("locked");
  fs::create_directory(folder);
  const std::string path = dir.Write("locked/save.kvr", "old");
  // Mode 0500 allows listing and entering the folder but not creating a file in it, so the
  // temporary cannot be made.
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  EXPECT_THROW(FileSystem::WriteFileAtomic(path, "new"), std::runtime_error);
  // Write permission comes back before the checks, so the folder's contents can be deleted again.
  // The line above is an EXPECT and not an ASSERT, so this runs even when that check fails.
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(TempDir::Read(path), "old");
  EXPECT_EQ(FileSystem::ListFolder(folder), std::vector<std::string>{"save.kvr"});
}

TEST(FileSystem, AFileMovedAsideNeverReplacesAnEarlierOne) {
  TempDir dir;
  const std::string save = dir.File("A.kvr");
  dir.Write("A.kvr.broken", "first");
  dir.Write("A.kvr.broken2", "second");
  dir.Write("A.kvr", "third");
  // The first free name wins: ".broken" is taken, then ".broken2", so ".broken3" is used. There is
  // no ".broken1".
  EXPECT_EQ(FileSystem::MoveAside(save, ".broken"), save + ".broken3");
  EXPECT_FALSE(FileSystem::Exists(save));
  EXPECT_EQ(TempDir::Read(save + ".broken"), "first");
  EXPECT_EQ(TempDir::Read(save + ".broken2"), "second");
  EXPECT_EQ(TempDir::Read(save + ".broken3"), "third");

  dir.Write("B.kvr", "alone");
  EXPECT_EQ(FileSystem::MoveAside(dir.File("B.kvr"), ".broken"), dir.File("B.kvr.broken"));
  // With nothing to move, the result is nullopt rather than an error.
  EXPECT_EQ(FileSystem::MoveAside(dir.File("missing.kvr"), ".broken"), std::nullopt);
}

TEST(FileSystem, TemporariesLeftByProcessesThatNoLongerRunAreRemoved) {
  TempDir dir;
  // A process that has ended: nothing runs under its pid now.
  const pid_t child = fork();
  // _exit leaves without running the exit handlers or flushing the output buffers copied from the
  // test program.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // The wait is needed for more than order: until it is collected, an ended child still occupies
  // its pid and would look like a running process.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string ended = std::to_string(child);
  const std::string running = std::to_string(getpid());
  // These two fit the whole pattern: a dot, the target's name, ".tmp-", the pid of an ended
  // process, a dash and a number. Each name in `kept` misses it in one respect.
  for (const std::string& name : {".save.kvr.tmp-" + ended + "-0", ".lastsave.ini.tmp-" + ended + "-17"}) {
    dir.Write(name, "cut short");
  }
  const std::vector<std::string> kept = {
      ".save.kvr.tmp-" + running + "-0",  // being written now
      ".save.kvr.tmp-x-0",                // not a writer's pid
      ".save.kvr.tmp-" + ended,           // no number after the pid
      ".tmp-" + ended + "-0",             // no file's name before the mark
      "save.kvr",
      "save.kvr.tmp-" + ended + "-0",     // not hidden: not a temporary of ours
  };
  for (const std::string& name : kept) dir.Write(name, "kept");
  // This name fits the pattern in full, but it belongs to a folder, and only files are removed.
  fs::create_directory(dir.Path() / (".folder.tmp-" + ended + "-0"));

  EXPECT_EQ(FileSystem::RemoveLeftTemporaries(dir.Path().string()), 2);
  std::vector<std::string> expected = kept;
  expected.push_back(".folder.tmp-" + ended + "-0");
  // ListFolder returns names sorted by bytes, so the expected names are put in the same order
  // before comparing.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileSystem::ListFolder(dir.Path().string()), expected);
  EXPECT_EQ(FileSystem::RemoveLeftTemporaries(dir.File("missing")), 0);
}

}  // namespace
}  // namespace kvr
