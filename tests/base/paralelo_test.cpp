// Work shared among threads: every piece done once, however many threads,
// a task's exception thrown again once all have ended, and the setting.
#include "base/paralelo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/threads.h"

using namespace imagorix;
using testsupport::THREADS;

TEST(Paralelo, EveryPieceRunsOnceWhateverTheThreads) {
  for (int fios : {1, 2, 4}) {
    for (int n : {0, 1, 3, 257}) {
      SCOPED_TRACE(std::to_string(fios) + " threads, " + std::to_string(n) + " pieces");
      THREADS f(fios);
      std::vector<std::atomic<int>> vezes(static_cast<std::size_t>(n));
      detail::em_paralelo(n, [&](int k) { ++vezes[static_cast<std::size_t>(k)]; });
      for (int k = 0; k < n; ++k) EXPECT_EQ(vezes[static_cast<std::size_t>(k)].load(), 1) << k;
    }
  }
}

TEST(Paralelo, ATasksExceptionComesBackAfterTheOthersEnd) {
  THREADS f(3);
  std::atomic<int> ativos{0};
  EXPECT_THROW(detail::em_paralelo(64,
                                   [&](int k) {
                                     if (k == 5) throw std::runtime_error("piece 5");
                                     ++ativos;
                                     std::this_thread::sleep_for(std::chrono::microseconds(300));
                                     --ativos;
                                   }),
               std::runtime_error);
  // No piece is still running once the call has returned.
  EXPECT_EQ(ativos.load(), 0);
}

TEST(Paralelo, TheSettingAndItsDefault) {
  const int padrao = Fios();
  EXPECT_GE(padrao, 1);
  EXPECT_LE(padrao, 4);
  {
    THREADS f(1);
    EXPECT_EQ(Fios(), 1);
    EXPECT_EQ(DefineFios(7), 1);
    EXPECT_EQ(Fios(), 7);
    DefineFios(0);
    EXPECT_EQ(Fios(), padrao);
  }
  EXPECT_EQ(Fios(), padrao);
}
