// KVRSetup: the settings dialog of the game, started before it. It edits the player's
// data/config.ini: the one in the game's folder, or in the player's data folder for an installed
// game, exactly where the game reads it.
#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/file_system.h"
#include "platform/game_folders.h"
#include "settings_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KVRSetup");
  QApplication::setApplicationDisplayName("KVR Setup");
  // One look on every desktop: the dialog's layout is fixed to the pixel.
  QApplication::setStyle("Fusion");
  try {
    const kvr::GameFolders folders = kvr::GameFolders::Open(kvr::FileSystem::ProgramFolder());
    std::error_code ignored;  // a path that stays relative still names the same file
    std::filesystem::current_path(folders.Shipped(), ignored);
    // A settings file that links out of the game folder is refused, as the game refuses it.
    TForm1 form(folders.FixedFile(kvr::kSettingsFile));
    form.show();
    return QApplication::exec();
  } catch (const std::runtime_error& e) {
    QMessageBox::critical(nullptr, "KVR Setup", QString::fromUtf8(e.what()));
    return 1;
  }
}
