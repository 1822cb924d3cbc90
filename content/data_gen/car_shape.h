// The three car designs: each car's catalogue sizes (from cars.ini) and the cross-sections of
// its body from nose to tail, shared by the model builder and the texture painter so that the
// painted windows, arches and lights land where the geometry has them.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace kvr::content {

// The catalogue values the models are built from. Lengths in scene units; positions in the
// chassis frame (origin WheelRearZ ahead of the rear axle at wheel-centre height, +Y up, nose
// along -Z, +X right).
struct CarSpec {
  std::string name;  // the list line and the INI section
  int index = 0;     // line in CarList.txt
  std::string bodyModel, bodyTexture, hoodModel, windowModel, flagModel, wheelModel, wheelTexture;
  std::string soundEngine, soundStart;
  float length = 4, width = 1.8f, height = 1.2f;
  float wheelRadius = 0.4f, wheelWidth = 0.3f;
  float frontX = 0.8f, rearX = 0.8f, frontZ = 1.3f, rearZ = 1.3f;
  glm::vec3 seat{0.0f};
};

// Reads CarList.txt and cars.ini (UTF-8 sources) from the input folder. Throws LoadError for a
// missing list, and std::runtime_error for a car without a size or a model name.
std::vector<CarSpec> ReadCarSpecs(const std::string& inputFolder);

// One cross-section of a body: heights above wheel-centre height, half widths from the middle.
struct Station {
  float z = 0;              // along the car, -length/2 at the nose
  float bottom = 0;         // underside
  float halfWidth = 1;      // side at the waist
  float belt = 0.5f;        // top of the side panels (deck or window line)
  float roof = 0.5f;        // roof top; at most a hair above the belt where there is no cabin
  float roofHalfWidth = 0.8f;
};

enum class CarStyle { OffRoader, Coupe, Speedster };

class CarShape {
 public:
  explicit CarShape(const CarSpec& design);

  const CarSpec& Spec() const { return spec_; }
  CarStyle Style() const { return style_; }
  bool OpenCockpit() const { return style_ != CarStyle::Coupe; }
  const std::vector<Station>& Stations() const { return stations_; }
  // The section at any z (linear between stations, clamped at the ends).
  Station At(float z) const;

  // The ten points of a section, counter-clockwise seen from the tail: underside, right side,
  // right shoulder, roof, left shoulder, left side. Segment 4-5 is the right cabin side, 5-6 the
  // roof or deck top, 6-7 the left cabin side.
  static constexpr int kRingPoints = 10;
  std::vector<glm::vec3> Ring(const Station& s) const;

  // Where the glass and the hood sit along the car.
  float HoodEnd() const { return hoodEnd_; }            // the hood runs from the nose to here
  float CabinStart() const { return cabinStart_; }      // windscreen base
  float CabinEnd() const { return cabinEnd_; }          // end of the rear window
  float CockpitStart() const { return cockpitStart_; }  // open cockpit opening (open cars)
  float CockpitEnd() const { return cockpitEnd_; }

  // Body colours: paint, accent (stripes, wing), trim.
  glm::vec4 Paint() const;
  glm::vec4 Accent() const;
  // The racing number painted on the doors.
  int Number() const;

 private:
  CarSpec spec_;
  CarStyle style_;
  std::vector<Station> stations_;
  float hoodEnd_ = 0, cabinStart_ = 0, cabinEnd_ = 0, cockpitStart_ = 0, cockpitEnd_ = 0;
};

}  // namespace kvr::content
