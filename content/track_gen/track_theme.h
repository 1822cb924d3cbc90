// The themes a track description chooses from: colours of ground, road and sky, the sun, the
// default hills, physics and scenery of a meadow, a coast, mountains, a desert and a walled maze.
#pragma once

#include <map>

#include <glm/vec3.hpp>

#include "common/picture.h"
#include "track_gen/track_description.h"

namespace kvr::content {

struct TrackTheme {
  // Ground.
  Colour grassLight, grassDark;  // the two tones of the open ground, mixed by noise
  Colour accent;                 // patches in the ground (flowers, dry grass, stones)
  Colour shoulder;               // the strip of dirt or gravel beside the road
  Colour rock;                   // steep slopes
  Colour snow;                   // above the snow line
  Colour beach;                  // near the water line
  Colour seabed;                 // under the water
  float rockSlope = 10.0f;       // slope (rise over run) where rock takes over
  float snowLine = 10000.0f;     // height where snow begins, units
  // Road.
  Colour asphalt;
  Colour roadLine;          // edge lines, centre dashes, start line
  bool centreDashes = true;
  bool edgeLines = true;
  Colour kerbA, kerbB;      // the stripes of the kerbs in bends
  bool kerbs = true;
  // Sky and light.
  Colour zenith;            // straight up
  Colour horizon;           // at the horizon; the fog colour too
  Colour cloud;             // lit cloud tops
  Colour cloudShade;        // cloud bellies
  Colour farLand;           // the far hills painted on the sky's horizon
  float cloudCover = 0.4f;  // 0..1
  glm::vec3 sunPosition{600, 420, 600};
  glm::vec3 sunDiffuse{1.1f, 1.07f, 1.0f};
  glm::vec3 sunAmbient{1.2f, 1.2f, 1.25f};
  // Terrain.
  float hills = 14.0f;       // height of the hills, units
  float hillScale = 140.0f;  // typical distance between hilltops, units
  float ridged = 0.0f;       // 0 round hills .. 1 sharp ridges (mountains, dunes)
  float baseHeight = 20.0f;  // the ground's mean height, units
  float waterLevel = 8.0f;   // used when the description has a sea or a lake but no level
  glm::vec3 water{0.25f, 0.45f, 0.6f};
  // Physics of the track file.
  float gravity = 12.0f;
  float bounceFactor = 0.3f;
  float slideFactor = 1.0f;
  // Scenery.
  std::map<SceneryKind, float> scenery;  // default amounts
  Colour bark, leaves, needles, stone, wall, roof, wood;
};

TrackTheme ThemeFor(TrackThemeKind kind);

}  // namespace kvr::content
