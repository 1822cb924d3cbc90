/*
 * Passes without checking anything beyond this test compiling, linking and running.
 */
#include <gtest/gtest.h>

TEST(Scene, Builds) { SUCCEED(); }
