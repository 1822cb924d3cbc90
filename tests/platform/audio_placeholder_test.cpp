/*
 * Holds one test that passes at once without checking anything.
 */
#include <gtest/gtest.h>

TEST(Placeholder, audio) { SUCCEED(); }
