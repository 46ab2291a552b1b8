/*
 * Stress runs of avatar movement against real colliders: a long random walk over joined height
 * fields, and a very fast run at a thin wall. The walk gets its expected height from a downward
 * ray each frame, so the avatar is judged against the colliders and not against the height
 * formula. Both steer through the held finger and then let engine frames move the avatar.
 */
#include <random>

#include "AvatarWorld.h"
#include "platform/physics/PhysicsWorld.h"

using namespace worldtest;

namespace {

// A 4 x 4 grid of 32 m height-field tiles with gentle hills, seams matching edge to edge.
void Tiles() {
  constexpr int n = 33;
  constexpr float size = 32.0f;
  for (int tz = 0; tz < 4; ++tz)
    for (int tx = 0; tx < 4; ++tx) {
      std::vector<float> h(n * n);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
          // Samples lie 1 m apart and both edges are included, so neighbours compute the same
          // border: tile 0 at c = 32 and tile 1 at c = 0 both give x = 32, hence equal heights.
          float x = tx * size + c * size / (n - 1), z = tz * size + r * size / (n - 1);
          h[std::size_t(r * n + c)] = 1.5f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 0.4f * std::sin(z * 0.3f);
        }
      engine::Physics::World().AddCollider(engine::ShapeDesc::HeightField(n, n, std::move(h), {size, 0, size}),
                                           {tx * size, 0, tz * size});
    }
}

float GroundAt(glm::vec3 p) {
  engine::RaycastHit hit;
  // The ray spans y = 100 down to -100. A miss returns -1000, which the caller's -100 limit tells
  // apart from real ground.
  if (!engine::Physics::World().Raycast({p.x, 100, p.z}, {0, -1, 0}, hit, 200.0f, 1)) return -1000.0f;
  return hit.point.y;
}

}  // namespace

TEST_F(AvatarTest, AHundredThousandFramesAcrossTileSeamsNeverFallThrough) {
  Tiles();
  glm::vec3 start(64, 0, 64);
  auto* avatar = MakeAvatar({start.x, GroundAt(start) + 0.1f, start.z});
  Frames(2);
  std::mt19937 rng(20261229);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  float worst = 0.0f;
  int seams = 0;
  glm::ivec2 lastTile(2, 2);
  for (int frame = 0; frame < 100000; ++frame) {
    // A new heading every 90 frames, 1.5 s of simulated time.
    if (frame % 90 == 0) {
      float a = angle(rng);
      glm::vec3 p = avatar->transform()->position();
      // Steer back toward the middle when near the map's edge.
      if (p.x < 12 || p.x > 116 || p.z < 12 || p.z > 116) a = std::atan2(64 - p.x, 64 - p.z);
      finger.Hold({std::sin(a), std::cos(a)});
    }
    engine::Engine::Tick(1.0 / 60.0);
    glm::vec3 p = avatar->transform()->position();
    float ground = GroundAt(p);
    ASSERT_GT(ground, -100.0f) << "off the tiles at frame " << frame;
    float below = ground - p.y;
    worst = std::max(worst, below);
    ASSERT_LT(below, 0.3f) << "fell through at frame " << frame << " (" << p.x << ", " << p.y << ", " << p.z << ")";
    glm::ivec2 tile(int(p.x / 32.0f), int(p.z / 32.0f));
    // Counts frames that end on a different tile, so a diagonal step over a corner adds one. The
    // start at (64, 64) is tile (2, 2), matching lastTile.
    if (tile != lastTile) ++seams;
    lastTile = tile;
  }
  EXPECT_GT(seams, 20);  // it really crossed seams
  RecordProperty("seams", seams);
}

TEST_F(AvatarTest, TwoHundredMetresASecondDoNotPassAThinWall) {
  Floor(-50, -50, 50, 400);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->_movementSpeed = 200.0f;
  avatar->_movementPredictionDistance = 0.5f;  // probes shorter than one frame's run
  Block("Thin wall", {0, 1, 30}, {20, 2, 0.1f});
  Frames(2);
  finger.Hold({0, 1});
  Frames(60);
  // The bound comes to 29.5, short of the wall's centre at 30; the check after it proves the
  // avatar did run up to the wall.
  EXPECT_LT(avatar->transform()->position().z, 30.0f - 0.05f - 0.5f + 0.05f);
  EXPECT_GT(avatar->transform()->position().z, 25.0f);
}
