// One transform of a length that is prime, smooth or a power of two: the library's mixed-radix
// core (FFT, its table built once) beside a plan for the length (PLANOFFT).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "proc/fft.h"
#include "proc/planofft.h"

namespace {

std::vector<CPXD> aleatorio(int n) {
  std::mt19937 g(1);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<CPXD> v(n);
  for (CPXD& x : v) x = CPXD(u(g), u(g));
  return v;
}

void BM_fft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<CPXD> x = aleatorio(n);
  std::vector<CPXD> a(n), y(n);
  W_init(n);
  for (auto _ : state) {
    a = x;
    FFT(a.data(), n, y.data());
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_fft)->Arg(1009)->Arg(1000)->Arg(1024)->Arg(4093)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_planofft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<CPXD> x = aleatorio(n);
  std::vector<CPXD> y(n);
  const PLANOFFT p(n);
  for (auto _ : state) {
    p.direta(x.data(), y.data());
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_planofft)->Arg(1009)->Arg(1000)->Arg(1024)->Arg(4093)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
