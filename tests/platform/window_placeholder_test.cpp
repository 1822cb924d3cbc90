/*
 * A single test that passes without checking anything.
 */
#include <gtest/gtest.h>

TEST(Placeholder, window) { SUCCEED(); }
