// The search of sign for a payload region whose carriers compress enough.
#include "search.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/erro.h"
#include "golomb.h"
#include "payload.h"

namespace kova {

REGION SearchRegion(const CARRIERS& car, int T, int m, const PROGRESS& progress, int extra, long long* most_free) {
  const GOLOMB code(m);
  const auto len = [&code](long long r) { return code.run(r); };
  const int nb = car.n();
  if (nb < KBits) imagorix::erro(IndexMessage);

  // Positions 0 ... 15 never change: their closed runs and open zeros.
  long long head = 0, head_zeros = 0;
  for (int p = 0; p < KBits; ++p) {
    if (car.disagreement(p) == '1') {
      head += len(head_zeros);
      head_zeros = 0;
    } else {
      ++head_zeros;
    }
  }

  // Positions from 16 on, read as far as the regions reach: ones[i] is the
  // position of the i-th '1', sums[i] the code lengths of the runs between
  // ones[0] ... ones[i], and before[p - first] the number of ones before p.
  // The region only moves on, so what lies before its beginning is dropped
  // from time to time (i counts from dropped_ones, p from first): the
  // search holds about what its region spans, however far it goes.
  std::vector<int> ones, before{0};
  std::vector<long long> sums;
  long long first = FirstBegin, dropped_ones = 0;
  int read = FirstBegin;
  const auto read_to = [&](int end) {
    for (; read < end; ++read) {
      if (car.disagreement(read) == '1') {
        sums.push_back(ones.empty() ? 0 : sums.back() + len(read - ones.back() - 1));
        ones.push_back(read);
      }
      before.push_back(static_cast<int>(dropped_ones + static_cast<long long>(ones.size())));
    }
  };
  const auto drop_before = [&](long long B) {
    const long long gone = B - first;
    if (gone < 4096 || gone < static_cast<long long>(before.size()) / 2) return;
    // Ones before B are gone too, but the last of them stays: the run
    // after it is still measured from it.
    const long long keep = std::max(0LL, before[static_cast<std::size_t>(gone)] - dropped_ones - 1);
    ones.erase(ones.begin(), ones.begin() + keep);
    sums.erase(sums.begin(), sums.begin() + keep);
    dropped_ones += keep;
    before.erase(before.begin(), before.begin() + gone);
    first = B;
  };
  // encode's length for positions 0 ... 15 and B ... E-1: the flag bit, the
  // head's closed runs, the run that crosses into the region, the runs
  // between the region's ones, and the trailing zeros closed by the '1' that
  // encode appends.
  const auto compressed = [&](long long B, long long E) {
    const long long i0 = before[static_cast<std::size_t>(B - first)] - dropped_ones;
    const long long i1 = before[static_cast<std::size_t>(E - first)] - dropped_ones;
    if (i0 == i1) return 1 + head + len(head_zeros + (E - B));
    const auto at = [](const auto& v, long long i) { return v[static_cast<std::size_t>(i)]; };
    const long long one = at(ones, i0), last = at(ones, i1 - 1);
    long long w = 1 + head + len(head_zeros + (one - B)) + (at(sums, i1 - 1) - at(sums, i0));
    if (last < E - 1) w += len(E - 1 - last);
    return w;
  };

  long long B = FirstBegin, L = T + RegionStep;
  while (true) {
    const long long E = B + L;
    if (E > nb) imagorix::erro(IndexMessage);
    read_to(static_cast<int>(E));  // first: a region that moved may begin past what was read
    drop_before(B);
    const long long n = KBits + L, w = compressed(B, E);
    const long long free = n - w;
    if (most_free) *most_free = std::max(*most_free, free);
    if (progress) {
      char linha[160];
      std::snprintf(linha, sizeof linha, "Beginning: %lld\tOrig. size n: %lld\tCompr. size w: %lld\tFree bits n-w: %lld",
                    B, n, w, free);
      progress(linha);
    }
    long long nextB = B, nextL = L + RegionStep;
    if (free < 0) {
      nextB = B + RegionStep;
      nextL = T + RegionStep;
    }
    if (nextB + nextL > nb) imagorix::erro(ImpossibleMessage);
    if (free >= T + HeaderBits + extra) return REGION{static_cast<int>(B), static_cast<int>(n), static_cast<int>(w)};
    B = nextB;
    L = nextL;
  }
}

}  // namespace kova
