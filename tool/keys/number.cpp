// The default mode's MAC: the library's keyed hash over the pixels.
#include "keys/number.h"

#include <cstdint>

#include "random/hash.h"

namespace kova {

std::string ComputeMac(const imagorix::IMGBIN& img, int T, int key) {
  imagorix::HASH h(T / 32, key);
  // The pixels form one stream across rows; rows are padded to whole words
  // in memory, so each row's bits are shifted into a 64-bit accumulator and
  // whole 32-bit words are taken off its top.
  std::uint64_t acc = 0;
  int nacc = 0;  // bits waiting in acc, always < 32 between pushes
  const auto push = [&](std::uint32_t bits, int count) {
    acc = (acc << count) | bits;
    nacc += count;
    if (nacc >= 32) {
      nacc -= 32;
      h.absorb(static_cast<std::uint32_t>(acc >> nacc));
      acc &= (std::uint64_t{1} << nacc) - 1;
    }
  };
  const int rows = img.nc() > 0 ? img.nl() : 0;  // an empty image has no rows
  const int full = img.nc() / 32, rest = img.nc() % 32;
  for (int l = 0; l < rows; ++l) {
    const std::uint32_t* w = img.row(l);
    if (nacc == 0) {
      for (int i = 0; i < full; ++i) h.absorb(w[i]);
    } else {
      for (int i = 0; i < full; ++i) push(w[i], 32);
    }
    if (rest) push(w[full] >> (32 - rest), rest);
  }
  if (nacc > 0) h.absorb(static_cast<std::uint32_t>(acc));

  std::string mac;
  mac.reserve(static_cast<std::size_t>(T > 0 ? T : 0));
  for (int i = 0; i < T; ++i) mac.push_back(h(i) ? '1' : '0');
  return mac;
}

}  // namespace kova
