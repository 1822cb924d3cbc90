// The music of the loaded track: one tune from tracks/, started with each scene, looping until
// the next scene or the music switch stops it.
#include "engine/engine.h"
#include "platform/error_report.h"
#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/mp3_player.h"
#include "shell/form_host.h"
#include "shell/main_form.h"

namespace kvr {

void TFormKMain::StartMusic(const std::string& name) {
  if (!Engine || !Engine->Config.MusicOn) return;
  MusicPlayer.reset();
  AudioDevice* audio = host_.Audio();
  const std::string path = GamePath("tracks/" + name);
  // No tune named, a missing file or no sound device: the scene is silent.
  if (name.empty() || audio == nullptr || !FileSystem::IsFile(path)) return;
  try {
    MusicPlayer = std::make_unique<Mp3Player>(*audio, path);
    MusicPlayer->SetOnEnd([this] { RestartMusic(); });
    MusicPlayer->Play();
  } catch (const LoadError& e) {
    MusicPlayer.reset();
    errors_.ReportError("KVR", e.what());
  }
}

void TFormKMain::StopMusic() { MusicPlayer.reset(); }

void TFormKMain::RestartMusic() {
  if (!MusicPlayer) return;
  MusicPlayer->Close();
  MusicPlayer->Play();
}

}  // namespace kvr
