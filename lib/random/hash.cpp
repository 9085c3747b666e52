// HASH: the keyed digest and the packing of bits into its words.
#include "random/hash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace imagorix {

namespace {
constexpr int HALVES = 65536;
}

HASH::HASH(int n, int key) {
  table.resize(n);
  gen.seed(key);
  for (int i = 0; i < n; ++i) table(i) = gen.next32();
  if (n > 0) {
    odd.resize(HALVES);
    for (int i = 0; i < odd.n(); ++i) odd(i) = 0;
  }
}

void HASH::absorb(std::uint32_t w) {
  if (table.n() <= 0) return;
  const std::uint32_t lo = w & 0xFFFFu, hi = w >> 16;
  if (lo == hi) return;  // the two streams would cancel
  odd(static_cast<int>(lo)) ^= 1;
  odd(static_cast<int>(hi)) ^= 1;
  unsettled = true;
}

void HASH::absorb(const std::uint32_t* w, std::size_t n) {
  if (table.n() <= 0) return;
  std::uint8_t* const o = odd.data();
  bool any = false;
  for (std::size_t i0 = 0; i0 < n; i0 += 8) {
    const std::size_t i1 = std::min(n, i0 + 8);
    // Eight words at once are passed over when all have equal halves (the
    // white and black words of a page).
    std::uint32_t differ = 0;
    for (std::size_t i = i0; i < i1; ++i) differ |= (w[i] ^ (w[i] >> 16)) & 0xFFFFu;
    if (!differ) continue;
    // A word with equal halves flips one mark twice, which leaves it as it
    // was: no test is needed here.
    for (std::size_t i = i0; i < i1; ++i) {
      o[w[i] & 0xFFFFu] ^= 1;
      o[w[i] >> 16] ^= 1;
    }
    any = true;
  }
  if (any) unsettled = true;
}

void HASH::settle() const {
  if (!unsettled) return;
  const int n = table.n();
  std::uint8_t* const o = odd.data();
  for (int v0 = 0; v0 < HALVES; v0 += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, o + v0, 8);
    if (!eight) continue;
    for (int v = v0; v < v0 + 8; ++v) {
      if (!o[v]) continue;
      o[v] = 0;
      gen.seed(v);
      for (int i = 0; i < n; ++i) table(i) ^= gen.next32();
    }
  }
  unsettled = false;
}

const VETOR<std::uint32_t>& HASH::digest() const {
  settle();
  return table;
}

int HASH::operator()(int i) const {
  if (i < 0 || static_cast<long long>(i) >= 32LL * table.n())
    erro("Erro: HASH::operator() - Indice invalido");
  settle();
  return (table(i / 32) & (0x80000000u >> (i % 32))) ? 1 : 0;
}

HASHBIT::HASHBIT(int nbits, int key)
    : HASH(static_cast<int>(std::ceil(nbits * 0.03125)), key), nbits(nbits) {}

void HASHBIT::addbit(bool b) {
  acc = acc * 2 + (b ? 1u : 0u);
  if (++count >= 32) {
    absorb(acc);
    count = 0;
  }
}

void HASHBIT::finish() {
  if (count > 0) {
    absorb(acc);
    count = 0;
  }
}

}  // namespace imagorix
