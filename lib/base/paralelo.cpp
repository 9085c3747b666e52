// Work shared among threads, and the number of threads allowed.
#include "base/paralelo.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace imagorix {

namespace {

constexpr int MAX_FIOS = 4;
int fios = 0;  // 0: the default

int processadores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace

int Fios() {
  if (fios < 1) fios = std::clamp(processadores(), 1, MAX_FIOS);
  return fios;
}

int DefineFios(int n) {
  const int antes = Fios();
  fios = n < 1 ? 0 : n;
  return antes;
}

namespace detail {

void em_paralelo(int n, const std::function<void(int)>& tarefa) {
  if (n <= 0) return;
  std::atomic<int> proxima{0};
  std::exception_ptr falha;
  std::mutex trava;
  const auto trabalha = [&] {
    try {
      for (int k; (k = proxima.fetch_add(1)) < n;) tarefa(k);
    } catch (...) {
      const std::lock_guard<std::mutex> g(trava);
      if (!falha) falha = std::current_exception();
      proxima = n;  // the others stop at their next piece
    }
  };
  {
    std::vector<std::jthread> outros;
    const int extra = std::min(Fios(), n) - 1;
    try {
      for (int i = 0; i < extra; ++i) outros.emplace_back(trabalha);
    } catch (const std::system_error&) {
      // No thread to be had: the pieces left are done here.
    }
    trabalha();
  }  // the threads are joined here
  if (falha) std::rethrow_exception(falha);
}

}  // namespace detail
}  // namespace imagorix
