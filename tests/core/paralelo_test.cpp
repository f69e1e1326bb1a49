#include "core/paralelo.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// MORVIA_THREADS set for one test, put back after.
class FIOSDADOS {
 public:
  explicit FIOSDADOS(int k) {
    if (const char* v = std::getenv("MORVIA_THREADS")) antes_ = v, havia_ = true;
    setenv("MORVIA_THREADS", std::to_string(k).c_str(), 1);
  }
  ~FIOSDADOS() {
    if (havia_)
      setenv("MORVIA_THREADS", antes_.c_str(), 1);
    else
      unsetenv("MORVIA_THREADS");
  }

 private:
  std::string antes_;
  bool havia_ = false;
};

// Each index of [0, n) visited once, by ranges that start on multiples of passo.
void cobrecadaum(int n, int passo) {
  std::vector<std::atomic<int>> vezes(static_cast<size_t>(std::max(n, 0)));
  std::atomic<bool> fora{false};
  emparalelo(n, passo, [&](int ini, int fim) {
    if (ini % std::max(passo, 1) != 0 || ini > fim || fim > n) fora = true;
    for (int i = ini; i < fim; i++) vezes[static_cast<size_t>(i)]++;
  });
  EXPECT_FALSE(fora) << n << " by " << passo;
  for (int i = 0; i < n; i++) ASSERT_EQ(vezes[static_cast<size_t>(i)], 1) << i << " of " << n;
}

}  // namespace

TEST(Paralelo, CadaIndiceUmaVez) {
  for (int fios : {1, 2, 3, 7}) {
    FIOSDADOS f(fios);
    for (const auto& [n, passo] : std::vector<std::pair<int, int>>{
             {0, 1}, {1, 1}, {5, 1}, {100, 8}, {1000, 3}, {7, 16}, {4096, 64}})
      for (int vez = 0; vez < 20; vez++) cobrecadaum(n, passo);
  }
}

// Loops from several threads at once, and a loop inside a loop, all finish and cover their
// ranges: the threads kept between loops serve one loop at a time.
TEST(Paralelo, LacosDeVariasThreadsEDentroDeLacos) {
  FIOSDADOS f(3);
  std::vector<std::thread> ts;
  for (int k = 0; k < 4; k++)
    ts.emplace_back([] {
      for (int vez = 0; vez < 200; vez++) cobrecadaum(500, 4);
    });
  for (std::thread& t : ts) t.join();
  std::atomic<long> soma{0};
  emparalelo(40, 1, [&](int ini, int fim) {
    for (int i = ini; i < fim; i++)
      emparalelo(10, 1, [&](int a, int b) { soma += b - a; });
  });
  EXPECT_EQ(soma, 400);
}

// A forked child's loops run: the parent's waiting threads are not in it.
TEST(Paralelo, FilhoDeForkTemOsSeus) {
  FIOSDADOS f(2);
  cobrecadaum(100, 1);  // the parent's pool made
  const pid_t p = fork();
  ASSERT_GE(p, 0);
  if (p == 0) {
    alarm(20);  // a child that hangs is killed, and fails the test
    std::atomic<int> n{0};
    for (int vez = 0; vez < 50; vez++) emparalelo(100, 1, [&](int a, int b) { n += b - a; });
    _exit(n == 5000 ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(waitpid(p, &st, 0), p);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
}

// What the caller's own range throws reaches the caller once the other ranges are done with
// the loop's work, and the next loop runs.
TEST(Paralelo, ErroDoChamadorEsperaOsOutros) {
  FIOSDADOS f(2);
  std::atomic<int> feitos{0};
  EXPECT_THROW(emparalelo(2, 1,
                          [&](int ini, int) {
                            if (ini == 0) throw std::runtime_error("x");
                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                            feitos++;
                          }),
               std::runtime_error);
  EXPECT_EQ(feitos, 1);
  cobrecadaum(100, 1);
}
