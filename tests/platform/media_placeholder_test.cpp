/*
 * Holds one test that passes unconditionally and checks nothing.
 */
#include <gtest/gtest.h>

TEST(Placeholder, media) { SUCCEED(); }
