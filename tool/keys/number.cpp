// The default mode's MAC: the library's keyed hash over the pixels.
#include "keys/number.h"

#include <cstdint>
#include <vector>

#include "random/hash.h"

namespace kova {

std::string ComputeMac(const imagorix::IMGBIN& img, int T, int key) {
  imagorix::HASH h(T / 32, key);
  // The pixels form one stream across rows; rows are padded to whole words
  // in memory, so each row's bits are shifted into a 64-bit accumulator and
  // whole 32-bit words are taken off its top, a row's worth at a time into
  // a buffer that the hash takes in one call.
  std::uint64_t acc = 0;
  int nacc = 0;  // bits waiting in acc, always < 32 between pushes
  const int rows = img.nc() > 0 ? img.nl() : 0;  // an empty image has no row table
  const int full = img.nc() / 32, rest = img.nc() % 32;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(full) + 1);
  std::size_t k = 0;
  const auto push = [&](std::uint32_t bits, int count) {
    acc = (acc << count) | bits;
    nacc += count;
    if (nacc >= 32) {
      nacc -= 32;
      out[k++] = static_cast<std::uint32_t>(acc >> nacc);
      acc &= (std::uint64_t{1} << nacc) - 1;
    }
  };
  for (int l = 0; l < rows; ++l) {
    const std::uint32_t* w = img.row(l);
    k = 0;
    if (nacc == 0) {
      h.absorb(w, static_cast<std::size_t>(full));
    } else if (full > 0) {
      // Whole words shifted across by the nacc bits waiting: each output
      // word is the end of one input word and the start of the next.
      const int s = nacc;
      out[0] = static_cast<std::uint32_t>(acc << (32 - s)) | w[0] >> s;
      for (int i = 1; i < full; ++i) out[i] = w[i - 1] << (32 - s) | w[i] >> s;
      acc = w[full - 1] & ((std::uint32_t{1} << s) - 1);
      k = static_cast<std::size_t>(full);
    }
    if (rest) push(w[full] >> (32 - rest), rest);
    h.absorb(out.data(), k);
  }
  if (nacc > 0) h.absorb(static_cast<std::uint32_t>(acc));

  std::string mac;
  mac.reserve(static_cast<std::size_t>(T > 0 ? T : 0));
  for (int i = 0; i < T; ++i) mac.push_back(h(i) ? '1' : '0');
  return mac;
}

}  // namespace kova
