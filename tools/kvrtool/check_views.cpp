// kvrtool check-views: whether each camera view of a track and each checkpoint's camera point
// shows what it is there to show. For each one: the subject's rectangle on the screen, what hides
// it (the ground or a solid block), whether the camera stands inside a block or under the ground,
// and, with a menu file, how much of the subject the frames of the pages shown over that view
// cover, at each screen size the game offers. JSON on stdout; each fault as "file:line: reason"
// on stderr and exit 1.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "checked_files.h"
#include "command_line.h"
#include "commands.h"
#include "engine/engine.h"
#include "headless_view.h"
#include "json_writer.h"
#include "menu/menu_frame.h"
#include "menu/menu_manager.h"
#include "platform/clock.h"
#include "platform/design_area.h"
#include "platform/game_folders.h"
#include "platform/name_compare.h"
#include "platform/warning_sink.h"
#include "scene/camera.h"
#include "track/level.h"
#include "track/track_file.h"
#include "track/view_sight.h"
#include "view_subjects.h"

namespace kvrtool {
namespace {

using namespace kvr;

constexpr ViewSize kScreenSizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

// A fraction of the subject's sample points may be hidden (a wheel behind a kerb) before the
// subject counts as hidden.
constexpr float kMostlyHidden = 0.5f;

struct ScreenRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  float Area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
};

ScreenRect Overlap(const ScreenRect& a, const ScreenRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The subject's box corners projected as the game's camera shows them at that screen size; nullopt
// when a corner lies behind the camera.
std::optional<ScreenRect> Project(const glm::vec3& eye, const glm::vec3& target, const Subject& subject,
                                  ViewSize size) {
  TGLCamera camera;
  camera.FocalLength = DesignFocalLength(size.width, size.height);  // as TEngine sets it
  const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  const glm::mat4 clip = camera.ProjectionMatrix(size.width, size.height) * view;
  ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const glm::vec3& p : subject.corners) {
    const glm::vec4 c = clip * glm::vec4(p, 1.0f);
    if (c.w <= camera.NearPlane) return std::nullopt;
    const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(size.width);
    const float y = (0.5f - c.y / c.w * 0.5f) * static_cast<float>(size.height);
    r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
  }
  return r;
}

// The pixel rectangle a page's frame takes, rims included.
ScreenRect FrameRect(const TMenu& m) {
  const float hw = static_cast<float>(m.DrawWidth) / 2, hh = static_cast<float>(m.DrawHeight + kMenuRimHeight) / 2;
  return {static_cast<float>(m.CenterX) - hw, static_cast<float>(m.CenterY) - hh, static_cast<float>(m.CenterX) + hw,
          static_cast<float>(m.CenterY) + hh};
}

// A page of the menu file laid out by the game's own menu manager in a screen's design area, its
// frame where it stands on the screen.
struct LaidOutPage {
  std::string name;
  ScreenRect frame;
};

std::vector<LaidOutPage> PagesAt(const std::string& menuFile, ViewSize size, const std::vector<std::string>& names) {
  TGLDummyCube root;
  TMenuManager manager(root, "");
  const DesignArea area = DesignAreaOf(size.width, size.height);
  manager.ScreenWidth = area.Width;
  manager.ScreenHeight = area.Height;
  manager.LoadMenus(menuFile);
  std::vector<LaidOutPage> pages;
  for (int i = 0; i < static_cast<int>(manager.Menus.size()); ++i) {
    const TMenu& m = manager.Menus[static_cast<size_t>(i)];
    if (std::find(names.begin(), names.end(), m.Name) == names.end()) continue;
    manager.OpenMenu(i);
    ScreenRect frame = FrameRect(manager.Menus[static_cast<size_t>(i)]);
    frame.left += static_cast<float>(area.Left);
    frame.right += static_cast<float>(area.Left);
    frame.top += static_cast<float>(area.Top);
    frame.bottom += static_cast<float>(area.Top);
    pages.push_back({m.Name, frame});
  }
  return pages;
}

struct Fault {
  int line;
  std::string reason;
};

// One camera and what it looks at, checked and written.
struct Shot {
  std::string name;     // the view's camera name, or the checkpoint's
  int line = 0;         // of its record in the track file
  glm::vec3 camera{0};  // where the camera stands
  glm::vec3 aim{0};     // where it looks
  Subject subject;
  std::vector<std::string> pages;  // the pages shown over it
};

void CheckShot(const TLevel& level, const Shot& shot, const std::string& menuFile, JsonWriter& j,
               std::vector<Fault>& faults) {
  j.BeginObject().Field("name", shot.name).Field("line", shot.line).Field("subject", shot.subject.what);
  j.Field("camera", shot.camera).Field("target", shot.aim);
  const bool inSolid = InsideSolid(level, shot.camera), underGround = UnderGround(level, shot.camera);
  j.Field("camera_in_solid", inSolid).Field("camera_under_ground", underGround);
  if (inSolid) faults.push_back({shot.line, shot.name + ": the camera stands inside solid scenery"});
  if (underGround) faults.push_back({shot.line, shot.name + ": the camera stands under the ground"});
  int byGround = 0, bySolid = 0;
  for (const glm::vec3& p : shot.subject.samples) {
    const TSightBlock b = SightBlockedBy(level, shot.camera, p);
    byGround += b == TSightBlock::Ground;
    bySolid += b == TSightBlock::Solid;
  }
  const float samples = static_cast<float>(std::max<size_t>(1, shot.subject.samples.size()));
  j.Field("hidden_by_ground", byGround / samples).Field("hidden_by_solid", bySolid / samples);
  if ((byGround + bySolid) / samples > kMostlyHidden) {
    faults.push_back({shot.line, shot.name + ": " + shot.subject.what + " is hidden by " +
                                     (byGround >= bySolid ? "the ground" : "solid scenery")});
  }
  j.Key("screens").BeginArray();
  for (const ViewSize size : kScreenSizes) {
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    j.BeginObject().Field("size", at);
    const std::optional<ScreenRect> rect = Project(shot.camera, shot.aim, shot.subject, size);
    const ScreenRect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    if (!rect) {
      j.Key("rect").Null();
      faults.push_back({shot.line, shot.name + ": " + shot.subject.what + " is behind the camera at " + at});
      j.EndObject();
      continue;
    }
    j.Key("rect").BeginArray().Number(rect->left).Number(rect->top).Number(rect->right).Number(rect->bottom).EndArray();
    const float onScreen = rect->Area() > 0 ? Overlap(*rect, screen).Area() / rect->Area() : 0.0f;
    j.Field("on_screen", onScreen);
    if (onScreen < 0.999f) {
      faults.push_back({shot.line, shot.name + ": " + shot.subject.what + " reaches out of the picture at " + at});
    }
    if (!menuFile.empty() && !shot.pages.empty()) {
      j.Key("pages").BeginArray();
      for (const LaidOutPage& page : PagesAt(menuFile, size, shot.pages)) {
        const float covered = rect->Area() > 0 ? Overlap(*rect, page.frame).Area() / rect->Area() : 0.0f;
        j.BeginObject().Field("page", page.name).Field("covered", covered).EndObject();
        if (covered > 0 && shot.subject.presented) {
          faults.push_back({shot.line, shot.name + ": the frame of the page \"" + page.name + "\" covers " +
                                           shot.subject.what + " at " + at});
        }
      }
      j.EndArray();
    }
    j.EndObject();
  }
  j.EndArray().EndObject();
}

// The line of each view record and of each checkpoint record, by name.
std::map<std::string, int> RecordLines(const std::string& trackFile) {
  std::map<std::string, int> lines;
  const std::optional<TrackFileContent> content = ReadTrackFile(trackFile);
  if (!content) return lines;
  for (const TrackRecord& r : content->Records) {
    if (const auto* v = std::get_if<TrackView>(&r.Value)) lines.emplace(NameKey(v->CameraName), r.Line);
    if (const auto* c = std::get_if<TrackCheckpoint>(&r.Value)) lines.emplace(NameKey(c->Name), r.Line);
  }
  return lines;
}

}  // namespace

int CheckViews(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"menu", "game-folder"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one track file");
  const std::string file = TrackFileOf(cl.Positional()[0], cl.Value("game-folder"));
  RequireFile(file, "track");
  const std::string menuFile = cl.Value("menu").value_or("");
  if (!menuFile.empty()) RequireFile(menuFile, "menu");
  const auto gameFolder = GameFolderOf(file, cl.Value("game-folder"), "tracks", "track");

  WarningSink warnings;
  const WarningsPrintedAtEnd printed(warnings);
  ManualClock clock;
  const GameFolders folders = FoldersOfGame(gameFolder);
  TEngineEnvironment env = EnvironmentOnGameFolder(folders, clock, warnings);
  env.Config = ConfigAtDetail(folders.FixedFile(kConfigFile), "Highest");
  TEngine engine(env);
  engine.LoadTrack(file);
  const TLevel& level = *engine.Level;
  const std::map<std::string, int> lines = RecordLines(file);
  auto lineOf = [&](const std::string& name) {
    const auto found = lines.find(NameKey(name));
    return found != lines.end() ? found->second : 0;
  };
  const PageViews pageViews = menuFile.empty() ? PageViews{} : PagesOverViews(menuFile, level.TrackName);
  const std::optional<Subject> trophy = level.TrackName == "GameOver"
                                            ? std::optional<Subject>(TrophySubject(engine.GamePath("tracks/Cup.3ds")))
                                            : std::nullopt;

  std::vector<Fault> faults;
  JsonWriter j;
  j.BeginObject().Field("track", level.TrackName).Field("menu", menuFile).Key("views").BeginArray();
  for (int i = 0; i < level.ViewCameras->Count(); ++i) {
    const TGLSceneObject* camera = level.ViewCameras->Child(i);
    const TGLSceneObject* target = level.ViewTargets->Child(i);
    if (target == nullptr) continue;
    Shot shot{camera->Name, lineOf(camera->Name), camera->Position(), target->Position(),
              SubjectOfView(level, camera->Name, target->Position(), trophy), {}};
    shot.pages = PagesOver(pageViews, camera->Name);
    CheckShot(level, shot, menuFile, j, faults);
  }
  j.EndArray().Key("camera_points").BeginArray();
  for (int i = 0; i < level.Checkpoints->Count(); ++i) {
    const TGLSceneObject* checkpoint = level.Checkpoints->Child(i);
    const TGLSceneObject* point = checkpoint->Child(0);
    // A camera point at x 0 is none: the TV camera follows behind the car there.
    if (point == nullptr || point->Position().x == 0) continue;
    const glm::vec3 road = checkpoint->AbsolutePosition();
    const Shot shot{checkpoint->Name, lineOf(checkpoint->Name), point->AbsolutePosition(), road,
                    CarSubject(road, checkpoint->TurnAngle(), "the car at the checkpoint"), {}};
    CheckShot(level, shot, "", j, faults);
  }
  j.EndArray().Field("faults", static_cast<int>(faults.size())).EndObject();
  std::printf("%s\n", j.Text().c_str());
  for (const Fault& f : faults) std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), f.line, f.reason.c_str());
  return faults.empty() ? kExitOk : kExitFailed;
}

}  // namespace kvrtool
