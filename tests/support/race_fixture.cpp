/*
 * Builds a tiny game folder on disk and runs a real engine over it. The constructor writes the
 * car, sounds and ground and then makes the engine, which gets pointers to the fixture's clock,
 * keys, warnings and audio. The Load methods turn lists of lines into tracks/test.trk and load it,
 * each overwriting the one before. A track must be loaded before AddCar, and Run then moves the
 * clock and the engine together.
 */
#include "support/race_fixture.h"

#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr::test {

RaceFixture::RaceFixture(const std::string& config) : Folder(config) {
  Folder.WriteModel("data/body.3ds", BoxModel({2, 1, 4}, "body.jpg"));
  Folder.WritePicture("data/body.jpg", 8, 8);
  Folder.WriteModel("data/wheel.3ds", BoxModel({0.8f, 0.3f, 0.8f}, "wheel.jpg"));
  Folder.WritePicture("data/wheel.jpg", 8, 8);
  // A car 4 long, wheels 0.4, wheelbase 3 (front axle 1.5 ahead of the chassis centre).
  Folder.Write("data/cars.ini",
               CrLfLines({"[Tester]", "BODY_MODEL=body.3ds", "BODY_TEXTURE=body.jpg",
                          "BODY_LENGTH=4", "BODY_WIDTH=2", "BODY_HEIGHT=1",
                          "WHEEL_MODEL=wheel.3ds", "WHEEL_TEXTURE=wheel.jpg", "WHEEL_RADIUS=0.4",
                          "WHEEL_WIDTH=0.3", "WHEEL_FRONT_POS_X=0.9", "WHEEL_REAR_POS_X=0.9",
                          "WHEEL_FRONT_POS_Z=1.5", "WHEEL_REAR_POS_Z=1.5", "SLIDE_FACTOR=20",
                          "ACCEL=12", "TOP_SPEED=40", "TOP_REVERSE_SPEED=8", "STEER_SPEED=90",
                          "SUSPENSION=1", "BODY_SHAKING=1", "MAX_BANK=5", "WEIGHT=1",
                          "SOUND_ENGINE=Engine", "SOUND_START=Start"}));
  Folder.WriteSound("data/Engine.wav", 110);
  Folder.WriteSound("data/Start.wav", 660);
  // The ground reaches past the world's edges, so cars held at the edge still find it.
  Folder.WriteModel("tracks/ground.3ds", FlatGroundModel(612, 0, -50));
  Folder.WritePicture("tracks/ground.jpg", 8, 8);
  // Road everywhere: the surface map is all white.
  Folder.WritePicture("tracks/road.bmp", 512, 512, {255, 255, 255, 255});
  TEngineEnvironment env;
  env.ProgramFolder = Folder.Path().string();
  env.WallClock = &Clock;
  env.Keys = &Keys;
  env.Warnings = &Warnings;
  // The environment holds plain pointers into the fixture. Engine is declared after all of these
  // members, so it is destroyed before them; keep that order in the header.
  env.Audio = Audio.get();
  Engine = std::make_unique<TEngine>(env);
}

TLevel& RaceFixture::LoadStraight(int checkpoints, int startPoints,
                                  std::initializer_list<std::string> extra) {
  std::vector<std::string> lines = {"TRACK_NAME", "Straight", "GROUND_FILE", "ground.3ds",
                                    "GROUND_TEXTURE", "ground.jpg", "TRACK_MAP", "road.bmp", "GRAVITY", "10",
                                    "BOUNCE_FACTOR", "0.1"};
  // Three cars abreast, further rows 6 units behind: point 4 stands at x = 250 + 4 * 1 = 254, z =
  // 430 + 6 * 1 = 436.
  for (int i = 0; i < startPoints; ++i) {
    for (const std::string& l :
         {std::string("START_POINT"), "S" + std::to_string(i), std::to_string(250 + 4 * (i % 3)),
          std::string("0"), std::to_string(430 + 6 * (i / 3)), std::string("0")}) {
      lines.push_back(l);
    }
  }
  // Checkpoint i = 2 is named C3 and stands at z = 400 - 60 = 340.
  for (int i = 0; i < checkpoints; ++i) {
    for (const std::string& l :
         {std::string("CHECKPOINT"), "C" + std::to_string(i + 1), std::string("14"),
          std::string("6"), std::string("2"), std::string("256"), std::string("0"),
          std::to_string(400 - 30 * i), std::string("0"), std::string("0"), std::string("0"),
          std::string("0"), std::string("")}) {
      lines.push_back(l);
    }
  }
  lines.insert(lines.end(), extra.begin(), extra.end());
  return LoadLines(lines);
}

TLevel& RaceFixture::LoadStraightWithPath(int checkpoints) {
  // The record says 13 for 14 points, the index of the last one, at z = 420 - 30 * 13 = 30.
  std::vector<std::string> lines = {"AIPATH", "13"};
  for (int i = 0; i < 14; ++i) lines.insert(lines.end(), {"256", "0", std::to_string(420 - 30 * i)});
  lines.insert(lines.end(), {"VIEW_POSITION", "VIEW_START", "240", "12", "460", "Grid", "256", "0",
                             "420"});
  std::string extra;
  for (const auto& l : lines) extra += l + "\r\n";
  // This load is needed for the file it leaves behind, which is read back and extended below. Its
  // returned level is ignored; the caller gets the one that stands after the second load.
  LoadStraight(checkpoints);
  // The same track with the path: written again and loaded afresh.
  const std::string path = Folder.File("tracks/test.trk");
  Folder.Write("tracks/test.trk", TempDir::Read(path) + extra);
  Engine->LoadTrack(path);
  return *Engine->Level;
}

TLevel& RaceFixture::LoadLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  Engine->LoadTrack(Folder.Write("tracks/test.trk", text));
  return *Engine->Level;
}

TCarSetup RaceFixture::Setup(uint8_t controlKind, const std::string& car) {
  TCarSetup s;
  s.CarName = car;
  s.DriverName = "Tester";
  s.ControlKind = controlKind;
  s.MaxNitroBottles = 3;
  return s;
}

TRacer& RaceFixture::AddCar(uint8_t controlKind, uint8_t slot) {
  // A refused car throws, which ends the test instead of handing back some other racer. The new
  // car is taken to be the last in the list.
  if (!Engine->AddRacer(Setup(controlKind), slot, false)) throw std::runtime_error("AddRacer failed");
  TLevel& level = *Engine->Level;
  return *level.Racer(level.Racers->Count() - 1);
}

void RaceFixture::Run(double seconds, double dt) {
  // The slack keeps rounding in the summed steps from adding a frame: one second at dt 0.02 is
  // meant to be 50 steps.
  for (double t = 0; t < seconds - 1e-9; t += dt) {
    Clock.Advance(dt);
    Engine->Step(dt);
  }
}

// Only the key state changes here; the engine sees it through its pointer at the next Step.
void RaceFixture::Hold(int virtualKey, bool down) {
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = virtualKey;
  Keys.OnEvent(e);
}

}  // namespace kvr::test
