// Names read from data files stay inside their folder: absolute names, climbing "..", links that
// lead out, and names that must be a single file name.
#include "platform/name_in_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A game's tracks folder beside a secret it must not reach, with links both ways.
class NameInFolderTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with its own tree. The
  // writes come before the links because create_symlink makes no parent directories: tracks/ must
  // already be there.
  NameInFolderTest() {
    dir_.Write("secret.txt", "not for tracks");
    dir_.Write("tracks/rock.jpg", "picture");
    dir_.Write("tracks/sub/tree.jpg", "picture");
    fs::create_directories(dir_.Path() / "elsewhere");
    fs::create_symlink(dir_.Path() / "secret.txt", dir_.Path() / "tracks/leak.jpg");
    fs::create_symlink(dir_.Path() / "elsewhere", dir_.Path() / "tracks/outside");
    // A relative target is resolved from the link's own folder, so this link and the next stay
    // inside tracks. A check that refused links as such would fail on them.
    fs::create_symlink("rock.jpg", dir_.Path() / "tracks/stone.jpg");
    fs::create_symlink("sub", dir_.Path() / "tracks/shortcut");
  }

  std::string Tracks() const { return dir_.File("tracks"); }

  TempDir dir_;
};

// std::nullopt means the name is accepted. The file need not exist: missing.jpg and
// shortcut/new.jpg pass too.
TEST_F(NameInFolderTest, NamesInsideTheFolderPass) {
  // "sub/../rock.jpg" goes one level down and one up, so it never rises above tracks. "..." and
  // "..rock.jpg" only begin like "..", which counts as a climb only when it is a whole path part.
  for (const char* name : {"rock.jpg", "missing.jpg", "sub/tree.jpg", "sub/../rock.jpg",
                           "./rock.jpg", "sub\\tree.jpg", "", "...", "..rock.jpg", "stone.jpg",
                           "shortcut/tree.jpg", "shortcut/new.jpg"}) {
    EXPECT_EQ(WhyNameLeavesFolder(Tracks(), name), std::nullopt) << name;
  }
}

TEST_F(NameInFolderTest, NamesThatLeaveTheFolderAreRefusedWithTheReason) {
  const struct {
    // A std::string and not a C string, because the last name holds a NUL: 8 characters, the NUL
    // and 8 more make the 17 passed as its length. Without the length it would end at "rock.jpg"
    // and be accepted.
    std::string name;
    std::string reason;
  } cases[] = {
      {"../secret.txt", "\"../secret.txt\" climbs out of its folder with \"..\""},
      {"sub/../../secret.txt", "\"sub/../../secret.txt\" climbs out of its folder with \"..\""},
      {"..", "\"..\" climbs out of its folder with \"..\""},
      {"..\\secret.txt", "\"..\\secret.txt\" climbs out of its folder with \"..\""},
      {"/etc/passwd", "\"/etc/passwd\" is an absolute path, not a name inside its folder"},
      {"\\etc\\passwd", "\"\\etc\\passwd\" is an absolute path, not a name inside its folder"},
      {"leak.jpg", "\"leak.jpg\" is a link that leads outside its folder"},
      {"outside/new.rpl", "\"outside/new.rpl\" is a link that leads outside its folder"},
      {std::string("rock.jpg\0/../../x", 17), "\"rock.jpg\" is followed by a NUL byte"},
  };
  for (const auto& c : cases) {
    const auto why = WhyNameLeavesFolder(Tracks(), c.name);
    // ASSERT leaves the test here when there is no reason, since the next line dereferences the
    // optional.
    ASSERT_TRUE(why.has_value()) << c.name;
    EXPECT_EQ(*why, c.reason);
  }
}

TEST_F(NameInFolderTest, AHugeNameIsRefusedAndQuotedShort) {
  const std::string huge(100000, 'a');
  const auto why = WhyNameLeavesFolder(Tracks(), huge);
  ASSERT_TRUE(why.has_value());
  // The message quotes only the first 200 characters, so a broken data file cannot flood a log.
  EXPECT_EQ(*why, "\"" + std::string(200, 'a') + "...\" is longer than any path");
}

// ".." passes here although WhyNameLeavesFolder refuses it: this check looks at separators alone,
// so neither check replaces the other.
TEST(NameInFolder, ABareNameHoldsNoSeparator) {
  for (const char* name : {"Green Valley", "..", "a.b", ""}) {
    EXPECT_EQ(WhyNameIsNotBare(name), std::nullopt) << name;
  }
  EXPECT_EQ(WhyNameIsNotBare("../../save/x"), "\"../../save/x\" holds a path separator");
  EXPECT_EQ(WhyNameIsNotBare("a\\b"), "\"a\\b\" holds a path separator");
}

}  // namespace
}  // namespace kvr
