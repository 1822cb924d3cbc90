// The entry of every test program: a headless environment first (SDL's offscreen video driver,
// OpenAL's silent output, the build's folder for test pictures), then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // An outer setting wins, so a developer can run the tests against a real display or card.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("KVR_TEST_OUTPUT", KVR_TEST_OUTPUT_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
