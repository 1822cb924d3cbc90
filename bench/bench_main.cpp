// The benchmark program: every benchmark in this folder registers itself.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
