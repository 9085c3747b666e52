// Rows of a binary image as PNG, TIFF and raw PBM pack them: eight pixels a byte, the
// first pixel in the high bit, a row of nc pixels in (nc + 7) / 8 bytes.
//
// A word of the image is four bytes of such a row, the first in its high
// byte: whole words go across as one load, one byte swap and one store.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bitref.h"

namespace imagorix::detail {

// The host's byte order from the compiler, not std::endian: the PDF reader
// includes this header and is built as C++17 for the fuzz builds.
inline constexpr bool HOST_LITTLE = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The four bytes at b as a word, the first in the high byte, and back.
inline std::uint32_t palavra_de(const unsigned char* b) {
  std::uint32_t v;
  std::memcpy(&v, b, 4);
  if constexpr (HOST_LITTLE) v = __builtin_bswap32(v);
  return v;
}
inline void palavra_para(std::uint32_t v, unsigned char* d) {
  if constexpr (HOST_LITTLE) v = __builtin_bswap32(v);
  std::memcpy(d, &v, 4);
}

// nbytes bytes of a row (a row with fewer than its words hold reads as zeros
// past them) into the (nc + 31) / 32 words at w, each bit inverted when
// inverte; the bits past column nc are cleared.
inline void bytes_para_palavras(const unsigned char* b, std::size_t nbytes, std::uint32_t* w, int nc,
                                bool inverte) {
  if (nc <= 0) return;
  const std::size_t palavras = (static_cast<std::size_t>(nc) + 31) / 32;
  const std::uint32_t x = inverte ? ~0u : 0u;
  const std::size_t inteiras = std::min(palavras, nbytes / 4);
  for (std::size_t k = 0; k < inteiras; ++k) w[k] = palavra_de(b + 4 * k) ^ x;
  for (std::size_t k = inteiras; k < palavras; ++k) {
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t i = 4 * k + j;
      v = v << 8 | (i < nbytes ? b[i] : 0u);
    }
    w[k] = v ^ x;
  }
  w[palavras - 1] &= mascara_final(nc);
}

// The row of nc pixels at w into (nc + 7) / 8 bytes at d, each bit inverted
// when inverte; the bits past column nc are 0 in the last byte.
inline void palavras_para_bytes(const std::uint32_t* w, int nc, unsigned char* d, bool inverte) {
  if (nc <= 0) return;
  const std::size_t bytes = (static_cast<std::size_t>(nc) + 7) / 8, palavras = (static_cast<std::size_t>(nc) + 31) / 32;
  const std::uint32_t x = inverte ? ~0u : 0u;
  // Every word but the last fills four bytes of the row.
  for (std::size_t k = 0; k + 1 < palavras; ++k) palavra_para(w[k] ^ x, d + 4 * k);
  const std::uint32_t v = (w[palavras - 1] ^ x) & mascara_final(nc);
  for (std::size_t i = 4 * (palavras - 1); i < bytes; ++i) d[i] = static_cast<unsigned char>(v >> (24 - 8 * (i % 4)));
}

}  // namespace imagorix::detail
