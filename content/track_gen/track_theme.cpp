// The five themes' colours, light, hills, physics and scenery.
#include "track_gen/track_theme.h"

namespace kvr::content {
namespace {

// Builds a complete set of look, terrain, physics and scenery values for a theme kind, by value,
// so a caller can change its copy freely. ThemeFor picks the builder. Meadow doubles as the base:
// Coast, Mountain and Maze copy it and then override what differs, so a change here reaches them
// wherever they don't set the field themselves. Desert starts from the bare TrackTheme defaults
// and is untouched by such a change.
TrackTheme Meadow() {
  TrackTheme t;
  t.grassLight = Rgb(126, 178, 72);
  t.grassDark = Rgb(82, 140, 52);
  t.accent = Rgb(196, 200, 96);
  t.shoulder = Rgb(160, 140, 104);
  t.rock = Rgb(132, 128, 120);
  t.snow = Rgb(240, 244, 248);
  t.beach = Rgb(206, 190, 140);
  t.seabed = Rgb(110, 120, 90);
  // Rise over run: ground climbing more than 9 units in 10 counts as steep here, where the
  // struct's default of 10 leaves rock to near-vertical slopes.
  t.rockSlope = 0.9f;
  t.asphalt = Rgb(96, 96, 102);
  t.roadLine = Rgb(236, 236, 230);
  t.kerbA = Rgb(206, 40, 36);
  t.kerbB = Rgb(238, 238, 238);
  t.zenith = Rgb(58, 118, 204);
  t.horizon = Rgb(188, 214, 236);
  t.cloud = Rgb(255, 255, 255);
  t.cloudShade = Rgb(190, 198, 214);
  t.farLand = Rgb(120, 150, 140);
  t.cloudCover = 0.45f;
  t.hills = 14.0f;
  t.hillScale = 150.0f;
  // The numbers differ in meaning by kind: 140 trees is a count, 0.3 for fences is a share of the
  // road's length, and 1 for barriers switches them on.
  t.scenery = {{SceneryKind::Trees, 140}, {SceneryKind::Pines, 40},  {SceneryKind::Rocks, 20},
               {SceneryKind::Bushes, 80}, {SceneryKind::Houses, 5},  {SceneryKind::Windmills, 1},
               {SceneryKind::Fences, 0.3f}, {SceneryKind::Barriers, 1}};
  t.bark = Rgb(104, 76, 52);
  t.leaves = Rgb(70, 138, 48);
  t.needles = Rgb(40, 96, 52);
  t.stone = Rgb(150, 146, 138);
  t.wall = Rgb(234, 222, 196);
  t.roof = Rgb(178, 70, 48);
  t.wood = Rgb(150, 112, 72);
  return t;
}

TrackTheme Coast() {
  // The copy has to come first, as it would overwrite any field set before it. Rock, asphalt,
  // kerbs and bark stay Meadow's.
  TrackTheme t = Meadow();
  t.grassLight = Rgb(140, 184, 84);
  t.grassDark = Rgb(100, 152, 64);
  t.accent = Rgb(214, 204, 150);
  t.shoulder = Rgb(214, 196, 150);
  t.beach = Rgb(232, 214, 160);
  t.seabed = Rgb(176, 170, 120);
  t.zenith = Rgb(40, 120, 214);
  t.horizon = Rgb(196, 226, 244);
  t.farLand = Rgb(150, 178, 180);
  t.cloudCover = 0.3f;
  t.hills = 12.0f;
  t.hillScale = 130.0f;
  t.water = {0.15f, 0.45f, 0.65f};
  // Assigning replaces the whole map rather than merging, so Meadow's pines and windmill are gone
  // unless listed again.
  t.scenery = {{SceneryKind::Palms, 70},  {SceneryKind::Trees, 40},  {SceneryKind::Rocks, 30},
               {SceneryKind::Bushes, 60}, {SceneryKind::Houses, 6},  {SceneryKind::Turbines, 2},
               {SceneryKind::Fences, 0.2f}, {SceneryKind::Barriers, 1}};
  t.wall = Rgb(246, 244, 236);
  t.roof = Rgb(64, 118, 178);
  return t;
}

TrackTheme Mountain() {
  TrackTheme t = Meadow();
  t.grassLight = Rgb(108, 156, 74);
  t.grassDark = Rgb(70, 118, 56);
  t.accent = Rgb(150, 150, 120);
  t.shoulder = Rgb(150, 140, 124);
  t.rock = Rgb(128, 122, 116);
  t.rockSlope = 0.6f;
  // The only theme to lower the snow line from its default of 10000 units.
  t.snowLine = 70.0f;
  t.zenith = Rgb(44, 100, 196);
  t.horizon = Rgb(200, 216, 232);
  t.farLand = Rgb(140, 150, 170);
  t.cloudCover = 0.5f;
  // 50 units of height over 200 between hilltops is a ratio of 0.25, against about 0.09 for
  // Meadow's 14 over 150.
  t.hills = 50.0f;
  t.hillScale = 200.0f;
  t.ridged = 0.6f;
  t.baseHeight = 30.0f;
  t.scenery = {{SceneryKind::Pines, 220}, {SceneryKind::Rocks, 60}, {SceneryKind::Bushes, 40},
               {SceneryKind::Houses, 3},  {SceneryKind::Barriers, 1}};
  t.roof = Rgb(90, 70, 60);
  t.wall = Rgb(150, 110, 76);
  return t;
}

TrackTheme Desert() {
  // With no Meadow copy, every colour must be set below, since the struct gives colours no values
  // of its own. A colour added to TrackTheme needs a line here as well as in Meadow.
  TrackTheme t;
  t.grassLight = Rgb(230, 196, 132);
  t.grassDark = Rgb(206, 164, 104);
  t.accent = Rgb(190, 140, 96);
  t.shoulder = Rgb(196, 160, 116);
  t.rock = Rgb(176, 112, 76);
  t.snow = Rgb(240, 240, 240);
  t.beach = Rgb(236, 214, 160);
  t.seabed = Rgb(160, 150, 110);
  t.rockSlope = 0.7f;
  t.asphalt = Rgb(142, 118, 94);  // packed gravel, darker than the sand round it
  t.roadLine = Rgb(226, 206, 170);
  // The road markings and kerbs default to on, and this is the one theme that turns them off.
  t.centreDashes = false;
  t.edgeLines = false;
  t.kerbA = Rgb(200, 60, 40);
  t.kerbB = Rgb(236, 230, 220);
  t.kerbs = false;
  t.zenith = Rgb(70, 130, 210);
  t.horizon = Rgb(236, 220, 190);
  t.cloud = Rgb(255, 252, 244);
  t.cloudShade = Rgb(220, 210, 200);
  t.farLand = Rgb(200, 160, 130);
  t.cloudCover = 0.15f;
  t.sunPosition = {700, 520, 450};
  t.sunDiffuse = {1.2f, 1.12f, 1.0f};
  t.hills = 10.0f;
  t.hillScale = 110.0f;
  t.ridged = 0.8f;
  // The only physics value a theme changes; gravity and bounce keep the struct's 12 and 0.3.
  t.slideFactor = 0.8f;
  t.scenery = {{SceneryKind::Cacti, 90}, {SceneryKind::Rocks, 60}, {SceneryKind::Palms, 10},
               {SceneryKind::Houses, 3}, {SceneryKind::Barriers, 1}};
  t.bark = Rgb(120, 90, 60);
  t.leaves = Rgb(96, 150, 70);
  t.needles = Rgb(80, 140, 70);
  t.stone = Rgb(184, 124, 88);
  t.wall = Rgb(214, 170, 120);
  t.roof = Rgb(160, 100, 70);
  t.wood = Rgb(140, 100, 64);
  return t;
}

TrackTheme Maze() {
  TrackTheme t = Meadow();
  t.grassLight = Rgb(112, 166, 70);
  t.grassDark = Rgb(92, 146, 60);
  t.asphalt = Rgb(120, 118, 116);
  t.hills = 4.0f;
  t.hillScale = 200.0f;
  t.cloudCover = 0.55f;
  // Fences, barriers and houses are dropped by being left out of the new map.
  t.scenery = {{SceneryKind::Walls, 1}, {SceneryKind::Trees, 40}, {SceneryKind::Bushes, 40},
               {SceneryKind::Rocks, 10}};
  t.stone = Rgb(176, 170, 160);
  return t;
}

}  // namespace

TrackTheme ThemeFor(TrackThemeKind kind) {
  switch (kind) {
    case TrackThemeKind::Meadow: return Meadow();
    case TrackThemeKind::Coast: return Coast();
    case TrackThemeKind::Mountain: return Mountain();
    case TrackThemeKind::Desert: return Desert();
    case TrackThemeKind::Maze: return Maze();
  }
  // Reached only by a value outside the enumerators, such as a cast integer. Leaving default out
  // of the switch lets compilers warn when a new kind has no case.
  return Meadow();
}

}  // namespace kvr::content
