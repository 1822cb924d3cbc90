// The collision pass of a race: six moving cars of six boxes, 20 checkpoints, 40 blocks and 30
// bottle boxes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "scene/collision_manager.h"
#include "scene/objects.h"
#include "scene/scene.h"

namespace kvr {
namespace {

// A race's collision boxes in a 512 x 512 world, registered with one manager.
class RaceBoxes {
 public:
  RaceBoxes() {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> anywhere(20.0f, 492.0f);
    std::uniform_real_distribution<float> heading(0.0f, 360.0f);
    TGLSceneObject* level = scene_.Objects()->AddNewChild<TGLDummyCube>();

    // Six cars on a start grid, two abreast, close enough for neighbours to touch now and then.
    const float width = 1.6f, length = 3.6f, height = 1.0f;
    for (int car = 0; car < 6; ++car) {
      auto* racer = level->AddNewChild<TGLDummyCube>();
      racers_.push_back(racer);
      racer->SetPosition(250.0f + (car % 2) * 2.2f, 2.0f, 100.0f + (car / 2) * 4.0f);
      racer->SetTurnAngle(5.0f * car);
      auto* body = racer->AddNewChild<TGLDummyCube>();
      body->SetPitchAngle(2.0f);
      const struct {
        float x, z, sx, sz;
      } parts[] = {
          {-width / 4 - 0.05f, -length / 2, 0.3f * width, 0.1f}, {width / 4 + 0.05f, -length / 2, 0.3f * width, 0.1f},
          {-width / 4 - 0.05f, length / 2, 0.3f * width, 0.1f},  {width / 4 + 0.05f, length / 2, 0.3f * width, 0.1f},
          {-width / 4 - 0.05f, 0.0f, width / 2, length - 0.2f},  {width / 4 + 0.05f, 0.0f, width / 2, length - 0.2f},
      };
      for (const auto& part : parts) {
        auto* box = body->AddNewChild<TGLDummyCube>();
        box->SetPosition(part.x, height / 2, part.z);
        box->SetScale(part.sx, height, part.sz);
        box->Tag = 100 + car;
        manager_.Register(box);
      }
    }
    // Checkpoints as gates around the track.
    for (int i = 0; i < 20; ++i) {
      const float angle = 2.0f * std::numbers::pi_v<float> * i / 20;
      auto* checkpoint = level->AddNewChild<TGLDummyCube>();
      checkpoint->SetPosition(256.0f + 200.0f * std::cos(angle), 5.0f, 256.0f + 200.0f * std::sin(angle));
      checkpoint->SetTurnAngle(-angle * 180.0f / std::numbers::pi_v<float>);
      checkpoint->SetScale(30.0f, 10.0f, 2.0f);
      checkpoint->Tag = i + 1;
      manager_.Register(checkpoint);
    }
    const auto scatter = [&](int count, glm::vec3 size, int tag) {
      for (int i = 0; i < count; ++i) {
        auto* box = level->AddNewChild<TGLDummyCube>();
        box->SetPosition(anywhere(random), size.y / 2, anywhere(random));
        box->SetTurnAngle(heading(random));
        box->SetScale(size);
        box->Tag = tag;
        manager_.Register(box);
      }
    };
    scatter(40, glm::vec3(4.0f, 2.0f, 4.0f), 200);   // collision blocks
    scatter(30, glm::vec3(1.5f, 1.5f, 1.5f), -1);    // bottle pick-ups
    manager_.OnCollision = [this](TGLSceneObject*, TGLSceneObject*) { ++contacts_; };
  }

  TCollisionManager& Manager() { return manager_; }
  // The cars drive on a little (and back on the next call), as from one frame to the next.
  void MoveCars() {
    for (TGLSceneObject* racer : racers_) {
      racer->Move(step_);
      racer->Turn(0.5f);
    }
    step_ = -step_;
  }
  long Contacts() const { return contacts_; }

 private:
  TGLScene scene_;
  TCollisionManager manager_;
  std::vector<TGLSceneObject*> racers_;
  float step_ = 0.3f;
  long contacts_ = 0;
};

void BM_CollisionPass(benchmark::State& state) {
  RaceBoxes race;
  for (auto _ : state) {
    race.MoveCars();
    race.Manager().CheckCollisions();
  }
  state.counters["boxes"] = race.Manager().Count();
  state.counters["contacts_per_pass"] = static_cast<double>(race.Contacts()) / state.iterations();
}
BENCHMARK(BM_CollisionPass);

}  // namespace
}  // namespace kvr
