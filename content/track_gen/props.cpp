// Placing the set pieces: their ground, start points and views, models and collision blocks.
#include "track_gen/props.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/numbers.h"
#include "track_gen/prop_models.h"
#include "track_gen/view_aim.h"

namespace kvr::content {
namespace {

constexpr float kPadMargin = 1.5f;      // flat ground beyond a prop's own footprint, units
constexpr float kCupTarget = 2.0f;      // the cup's middle above the podium's top
constexpr float kCupClearing = 14.0f;   // flat ground round the podium, units either way
constexpr float kBoatScale = 1.4f;      // fishing boats a little longer than a car
// Where the views put their subjects: the parked car left of the garage's pages, which stand on
// the right, the map board right of the track pages, which stand on the left and reach three
// quarters across the screen, and the cup over the champion's page.
constexpr glm::vec2 kParkedCarInPicture{-0.42f, -0.1f};
constexpr glm::vec2 kMapBoardInPicture{0.74f, 0.0f};
// The champion's page stands at the bottom of the screen: the cup above it.
constexpr glm::vec2 kTrophyInPicture{0.0f, 0.35f};
constexpr float kBoardViewDistance = 42.0f;  // the board a fifth of the picture wide

// A prop's footprint: half its size across its front (x) and from front to back (z).
glm::vec2 HalfOf(PropKind kind) {
  switch (kind) {
    case PropKind::Showroom: return {kShowroomHalfWidth + 0.5f, kShowroomHalfDepth + 0.5f};
    case PropKind::Board: return {kBoardHalf + 1.0f, 1.5f};
    case PropKind::Cup: return {kCupClearing, kCupClearing};
    // The origin lies between tower and cottage, so the half width takes whichever reaches
    // further: the cottage to 7.5, the plinth to 3.4 + 3.9 = 7.3. With the 0.5 added that makes
    // 8.0 either way.
    case PropKind::Lighthouse: return {std::max(kCottageX1, kLighthousePlinth - kLighthouseTowerX) + 0.5f, kLighthousePlinth + 0.5f};
    case PropKind::Harbour: return {kQuayHalfWidth, kQuayHalfDepth};
  }
  return {1.0f, 1.0f};
}

glm::vec2 World(const DescribedProp& p, glm::vec2 local) { return p.position + Turned(local, p.turn); }

// Turns first and moves second, so the prop spins about its own middle. The caller picks the
// height: the ground for most models, the podium's top for the cup, the water level for boats.
glm::mat4 FrameOf(const DescribedProp& p, float height) {
  return glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(p.position.x, height, p.position.y)),
                     p.turn * std::numbers::pi_v<float> / 180.0f, glm::vec3(0, 1, 0));
}

// Samples nine points of the footprint and its margin: corners, middles of the sides and the
// centre. The square's edge is tested at each point as it comes, the road only after all nine, by
// the smallest distance found. A harbour is held to the margin here too, although its pad has
// none.
void CheckPlace(const TrackDescription& d, const DescribedProp& p, const CentreLine& line) {
  const glm::vec2 half = HalfOf(p.kind) + kPadMargin;
  const std::string what = std::string("prop ") + PropKeyword(p.kind);
  float nearest = 1e9f;
  for (float sx : {-1.0f, 0.0f, 1.0f}) {
    for (float sz : {-1.0f, 0.0f, 1.0f}) {
      const glm::vec2 q = World(p, half * glm::vec2(sx, sz));
      if (std::min(q.x, q.y) < kSquareMargin || std::max(q.x, q.y) > kWorldSize - kSquareMargin) {
        throw LoadError(d.source, p.line, what + ": reaches over the square's edge");
      }
      nearest = std::min(nearest, line.EdgeDistance(q));
    }
  }
  const float needed = kVerge + 4.0f;
  if (nearest < needed) {
    throw LoadError(d.source, p.line,
                    what + ": stands " + FormatReal(std::round(static_cast<double>(nearest) * 10.0) / 10.0) +
                        " units from the road's edge; keep it at least " + FormatReal(needed) + " away");
  }
}

// A view of the same name is overwritten in its place in the list, otherwise the new one goes at
// the end. Calling this again for a name therefore never makes a duplicate.
void SetView(RaceLayout& race, const std::string& name, const glm::vec3& camera, const glm::vec3& target) {
  const TrackView view{name, camera, name + "_AT", target};
  for (TrackView& v : race.views) {
    if (NamesEqual(v.CameraName, name)) {
      v = view;
      return;
    }
  }
  race.views.push_back(view);
}

void PlaceShowroom(const DescribedProp& p, const GroundMesh& ground, const std::string& id, RaceLayout& race) {
  const float floor = ground.Height(p.position);
  for (size_t k = 0; k < kShowroomPlaces.size() && k < race.startPoints.size(); ++k) {
    const ShowroomPlace& place = kShowroomPlaces[k];
    const glm::vec2 at = World(p, place.position);
    const glm::vec2 nose = Turned(place.nose, p.turn);
    race.startPoints[k] = {id + "_Start" + std::to_string(k + 1), {at.x, ground.Height(at), at.y}, HeadingOf(nose)};
    // From in front of the car and a little to its right, at a person's height. The car stands in
    // the left of the picture: the garage pages take the right.
    const glm::vec2 right = Turned({1.0f, 0.0f}, HeadingOf(nose));
    const glm::vec2 middle = at + nose * 1.3f;
    const glm::vec2 camera = middle + nose * 9.8f + right * 3.6f;
    const glm::vec3 eye(camera.x, floor + 2.6f, camera.y);
    SetView(race, "VIEW_CAR_" + std::to_string(k + 1), eye,
            AimWithSubjectAt(eye, {middle.x, floor + 0.7f, middle.y}, kParkedCarInPicture));
  }
}

void PlaceBoard(const DescribedProp& p, const GroundMesh& ground, RaceLayout& race) {
  const float middle = ground.Height(p.position) + kBoardBottom + kBoardHalf;
  const glm::vec2 camera = World(p, {0.0f, -kBoardViewDistance});
  const glm::vec3 eye(camera.x, middle + 1.0f, camera.y);
  SetView(race, "VIEW_MAP", eye, AimWithSubjectAt(eye, {p.position.x, middle, p.position.y}, kMapBoardInPicture));
}

void PlaceCup(const DescribedProp& p, const GroundMesh& ground, RaceLayout& race) {
  const glm::vec3 cup(p.position.x, ground.Height(p.position) + kPodiumHeight + kCupTarget, p.position.y);
  auto view = [&](const std::string& name, float angle, float distance, float rise) {
    const glm::vec2 at = World(p, Turned({0.0f, -distance}, angle));
    const glm::vec3 camera = ClearSight(ground, {at.x, cup.y + rise, at.y}, cup);
    SetView(race, name, camera, AimWithSubjectAt(camera, cup, kTrophyInPicture));
  };
  // Ten looks from all round, near and far, low and high; the camera jumps between them, so
  // neighbours in the list stand apart.
  constexpr float kDistances[] = {10.5f, 12.0f, 14.5f, 11.0f, 17.0f};
  constexpr float kRises[] = {0.8f, 2.5f, 5.0f, 1.5f, 8.0f};
  for (int k = 1; k <= kGeneratedViews; ++k) {
    const float angle = 360.0f * static_cast<float>((k * 3) % 10) / 10.0f + 15.0f;
    view("VIEW_" + std::to_string(k), angle, kDistances[k % 5], kRises[(k * 2) % 5]);
  }
}

// A collision block for a box given in a prop's own frame.
TrackCollBox BlockOf(const DescribedProp& p, float height, const glm::vec3& lo, const glm::vec3& hi) {
  // The block is placed by its middle, and its size stays unturned because the turn is passed
  // along with it. The podium's box, 0 to 1.8 high, gets its middle 0.9 above the floor.
  const glm::vec3 middle = (lo + hi) * 0.5f;
  const glm::vec2 at = World(p, {middle.x, middle.z});
  return {"", hi - lo, {at.x, height + middle.y, at.y}, p.turn};
}

RoadsideBuild Built(std::string name, const MeshBuilder& b, const std::string& texture = "") {
  RoadsideBuild out;
  out.name = std::move(name);
  out.texture = texture;
  b.AppendTo(out.model);
  return out;
}

}  // namespace

std::vector<PropPad> PropPads(const TrackDescription& d) {
  std::vector<PropPad> pads;
  for (const DescribedProp& p : d.props) {
    // A quay ends at its wall: no flat margin beyond it.
    const bool quay = p.kind == PropKind::Harbour;
    pads.push_back({p.position, HalfOf(p.kind) + (quay ? 0.0f : kPadMargin), p.turn, quay});
  }
  return pads;
}

bool InHarbourWater(const TrackDescription& d, glm::vec2 p) {
  for (const DescribedProp& prop : d.props) {
    if (prop.kind != PropKind::Harbour) continue;
    // Turning back by the prop's angle lets the test run along the quay's own axes. The water
    // counts from 7.5, one unit inside the back edge, to 42.5, which is 12 past the piers' ends;
    // sideways it ends with the quay.
    const glm::vec2 local = Turned(p - prop.position, -prop.turn);
    if (std::abs(local.x) <= kQuayHalfWidth && local.y >= kQuayHalfDepth - 1.0f &&
        local.y <= kQuayHalfDepth + kPierLength + 12.0f) {
      return true;
    }
  }
  return false;
}

// Each prop is checked before it is placed, so a bad one throws before adding anything, though
// earlier props have already written to the race. Two props of one kind write the same start
// points and view names, and the later one wins.
void PlanPropPlaces(const TrackDescription& d, const CentreLine& line, const GroundMesh& ground,
                    const std::string& id, RaceLayout& race) {
  for (const DescribedProp& p : d.props) {
    CheckPlace(d, p, line);
    switch (p.kind) {
      case PropKind::Showroom: PlaceShowroom(p, ground, id, race); break;
      case PropKind::Board: PlaceBoard(p, ground, race); break;
      case PropKind::Cup: PlaceCup(p, ground, race); break;
      case PropKind::Lighthouse:
      case PropKind::Harbour: break;
    }
  }
}

std::vector<RoadsideBuild> BuildProps(const RoadsideContext& c, float waterLevel) {
  std::vector<RoadsideBuild> builds;
  for (const DescribedProp& p : c.description.props) {
    const float floor = c.ground.Height(p.position);
    // Half the footprint's diagonal covers its corners whatever the turn: for the showroom about
    // 15.9, plus 2.
    const ClearZone zone{p.position, p.position, glm::length(HalfOf(p.kind)) + 2.0f};
    switch (p.kind) {
      case PropKind::Showroom: {
        MeshBuilder b("Showroom", c.texture, c.texture);
        b.SetTransform(FrameOf(p, floor));
        AddShowroom(b);
        RoadsideBuild built = Built(c.id + "_Showroom", b);
        for (const auto& [lo, hi] : ShowroomSolids()) built.boxes.push_back(BlockOf(p, floor, lo, hi));
        built.zones.push_back(zone);
        builds.push_back(std::move(built));
        break;
      }
      case PropKind::Board: {
        MeshBuilder frame("Board", c.texture, c.texture);
        frame.SetTransform(FrameOf(p, floor));
        AddBoardFrame(frame);
        RoadsideBuild built = Built(c.id + "_Board", frame);
        for (float side : {-1.0f, 1.0f}) {
          const float x = side * kBoardPostX;
          // Only the posts block cars; the space between them stays open.
          built.boxes.push_back(BlockOf(p, floor, {x - 0.4f, 0.0f, -0.3f}, {x + 0.4f, 3.0f, 0.8f}));
        }
        built.zones.push_back(zone);
        builds.push_back(std::move(built));
        MeshBuilder face("MapFace", kMapBoardPicture, kMapBoardPicture);
        face.SetTransform(FrameOf(p, floor));
        AddBoardFace(face);
        // The face is a build of its own because it carries a different texture. The frame's build
        // already holds the blocks and the zone for both.
        builds.push_back(Built(c.id + "_Map", face, kMapBoardPicture));
        break;
      }
      case PropKind::Cup: {
        MeshBuilder podium("Podium", c.texture, c.texture);
        podium.SetTransform(FrameOf(p, floor));
        AddPodium(podium);
        RoadsideBuild built = Built(c.id + "_Podium", podium);
        built.boxes.push_back(BlockOf(p, floor, {-kPodiumRadius, 0.0f, -kPodiumRadius},
                                      {kPodiumRadius, kPodiumHeight, kPodiumRadius}));
        built.zones.push_back(zone);
        builds.push_back(std::move(built));
        // The game adds the cup as the model stands, so it is built where it is to be seen.
        MeshBuilder cup("Cup", "Cup", "", glm::vec4(0.95f, 0.76f, 0.22f, 1.0f));
        cup.SetTransform(FrameOf(p, floor + kPodiumHeight));
        AddCup(cup);
        // Named without the track's id, unlike the other builds, since the game adds this model by
        // its fixed name.
        RoadsideBuild trophy = Built(kCupModel, cup);
        trophy.listed = false;
        builds.push_back(std::move(trophy));
        break;
      }
      case PropKind::Lighthouse: {
        MeshBuilder b("Lighthouse", c.texture, c.texture);
        b.SetTransform(FrameOf(p, floor));
        AddLighthouse(b);
        RoadsideBuild built = Built(c.id + "_Lighthouse", b);
        const float r = kLighthousePlinth;
        built.boxes.push_back(BlockOf(p, floor, {kLighthouseTowerX - r, 0.0f, -r}, {kLighthouseTowerX + r, kLighthouseHeight, r}));
        // Reaches 1.8 above the eaves, to 4.8.
        built.boxes.push_back(BlockOf(p, floor, {kCottageX0, 0.0f, -kCottageHalfDepth}, {kCottageX1, kCottageEaves + 1.8f, kCottageHalfDepth}));
        built.zones.push_back(zone);
        builds.push_back(std::move(built));
        break;
      }
      case PropKind::Harbour: {
        MeshBuilder b("Harbour", c.texture, c.texture);
        b.SetTransform(FrameOf(p, floor));
        // Carries the wall and posts 4 units below the water's surface; with the floor 1.5 above
        // the water the depth is 5.5.
        AddQuay(b, floor - waterLevel + 4.0f);
        // Must come before the boats, which change the builder's transform.
        for (const auto& [lo, hi] : QuayCrates()) AddTiledBox(b, lo, hi, AtlasTile::Wood, 1.2f);
        // Boats moored beside the piers, bows out to sea.
        constexpr struct { float x, z, turn; bool sail; } kBoats[] = {
            {-10.0f, 9.0f, 182.0f, false}, {4.6f, 15.0f, 176.0f, true}, {-4.6f, 8.0f, 185.0f, true},
            {19.6f, 11.0f, 178.0f, false}, {-20.0f, 17.0f, 180.0f, true}, {10.0f, 6.5f, 3.0f, false}};
        for (const auto& boat : kBoats) {
          // Boats hang from the water level, not the quay's floor, and their z counts from the
          // quay's back edge: the first lies at 8.5 + 9.0 = 17.5. A bow points to -z, so turns
          // near 180 face the sea, while the last boat, at 3 degrees, faces the quay.
          const glm::mat4 at = glm::translate(FrameOf(p, waterLevel), glm::vec3(boat.x, 0.0f, kQuayHalfDepth + boat.z));
          // Scaling is applied to the boat first, about its origin at the waterline, so its
          // mooring place does not shift.
          b.SetTransform(glm::scale(glm::rotate(at, boat.turn * std::numbers::pi_v<float> / 180.0f, glm::vec3(0, 1, 0)),
                                    glm::vec3(kBoatScale)));
          AddBoat(b, boat.sail);
        }
        RoadsideBuild built = Built(c.id + "_Harbour", b);
        // The parapet round three sides keeps cars on the quay; the shore's fences meet its ends.
        built.boxes.push_back(BlockOf(p, floor, {-kQuayHalfWidth - 1.0f, 0.0f, kQuayHalfDepth - kParapetThickness},
                                      {kQuayHalfWidth + 1.0f, kParapetHeight, kQuayHalfDepth}));
        // Taken as copies because the foot is set to the quay's top before the block is made.
        for (auto [lo, hi] : QuaySideParapets()) {
          lo.y = 0.0f;
          built.boxes.push_back(BlockOf(p, floor, lo, hi));
        }
        for (const auto& [lo, hi] : QuayCrates()) built.boxes.push_back(BlockOf(p, floor, lo, hi));
        built.zones.push_back(ClearZone{p.position, p.position, glm::length(HalfOf(p.kind)) + 4.0f});
        builds.push_back(std::move(built));
        break;
      }
    }
  }
  return builds;
}

}  // namespace kvr::content
