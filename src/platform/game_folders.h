// Where the game's files are. The shipped files (catalogues, models, pictures, tracks, menus) are
// read from the game folder; the files the game writes for its player (the settings, the saves
// and the replays) live in the player folder. A game folder the player may write (a game built or
// unpacked in the player's own space) is its own player folder; an installed game, whose folder
// belongs to the system, keeps the player's files under $XDG_DATA_HOME/kvr.
#pragma once

#include <string>

namespace kvr {

// The settings file, written by the game and by KVRSetup, named from the game folder.
inline constexpr const char* kSettingsFile = "data/config.ini";

class GameFolders {
 public:
  // One folder for everything: a game folder that holds its player's files itself. Not explicit,
  // so code and tests that name a single game folder keep doing so.
  GameFolders(std::string folder);  // NOLINT(google-explicit-constructor)
  GameFolders(std::string shipped, std::string player);

  // The folders of the game the program in programFolder belongs to:
  // - programFolder itself when it holds data/ (the build's game folder, an unpacked game); it is
  //   its own player folder when data/, save/ and replays/ can be written, else PlayerDataFolder();
  // - else the installed layout's shared data (the programs' folder + KVR_DATA_FROM_PROGRAMS,
  //   share/kvr beside lib/kvr) when it holds data/, with PlayerDataFolder() for the player:
  //   an installed game never writes into its own files, whoever runs it;
  // - else programFolder for both, and what is missing is reported when it is read.
  // Looks only; nothing is created.
  static GameFolders ForProgram(const std::string& programFolder);
  // ForProgram, then SeedPlayerFolder: what a program of the game does at its start.
  static GameFolders Open(const std::string& programFolder);

  const std::string& Shipped() const { return shipped_; }
  const std::string& Player() const { return player_; }
  bool Separate() const { return shipped_ != player_; }

  // A game file named relative to the game folder ("tracks/intro.trk", "save/start.kvr"): in the
  // player folder when IsPlayerFile, else in the game folder. A file of tracks/ that the game
  // folder lacks and the player's tracks folder holds is the player's (a track made with kvrtool
  // make-track, which reads the shipped tunes and models beside its own files). A folder of "" or
  // "." gives the relative name itself.
  std::string Path(const std::string& relative) const;
  // Where the player's own tracks are made and found: tracks/ of the player folder (the game
  // folder's own tracks/ when the game folder is its own player folder).
  std::string PlayerTracks() const;
  // A file the game reads by a fixed name (data/config.ini, data/CarList.txt, save/lastsave.ini):
  // Path(relative), or a LoadError naming it when it is a link that leads out of its folder,
  // refused as a name read from a file would be.
  std::string FixedFile(const std::string& relative) const;
  // The settings file, anything under save/ or replays/, and those two folders.
  static bool IsPlayerFile(const std::string& relative);

  // With separate folders: makes the player folder's data/, save/ and replays/, and copies into
  // it the shipped settings file and every shipped file of save/ and replays/ it does not hold yet
  // (a new player starts from the shipped settings and saves; what the player has is never
  // replaced). Throws std::runtime_error naming the path and the reason when that fails.
  void SeedPlayerFolder() const;

 private:
  std::string shipped_;
  std::string player_;
};

// $XDG_DATA_HOME/kvr, or ~/.local/share/kvr when XDG_DATA_HOME is unset, empty or relative (as
// the XDG base directory rules say); the home is $HOME, or the account's when HOME is unset.
std::string PlayerDataFolder();

}  // namespace kvr
