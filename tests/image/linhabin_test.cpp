// Rows of bytes into the words of a binary image and back, against the
// plain ways: bit by bit.
#include "image/linhabin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace imagorix::detail;

namespace {

// Pixel c of a row of bytes and of a row of words, the first in the high bit.
bool byte_bit(const std::vector<unsigned char>& b, std::size_t c) {
  return c / 8 < b.size() && (b[c / 8] >> (7 - c % 8) & 1);
}
bool word_bit(const std::vector<std::uint32_t>& w, std::size_t c) { return w[c / 32] >> (31 - c % 32) & 1; }

}  // namespace

// Widths that end on a word, on a byte and anywhere; rows holding all their
// bytes, fewer (the rest reads as 0) and more; inverted or not.
TEST(LinhaBin, BytesIntoWordsBitByBit) {
  std::mt19937 gen(5);
  for (int nc : {1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 100, 4961}) {
    const std::size_t bytes = (static_cast<std::size_t>(nc) + 7) / 8, words = (static_cast<std::size_t>(nc) + 31) / 32;
    for (std::size_t nbytes : {bytes, bytes / 2, bytes + 5, std::size_t{0}}) {
      for (bool inverte : {false, true}) {
        SCOPED_TRACE(std::to_string(nc) + " " + std::to_string(nbytes) + (inverte ? " inverted" : ""));
        std::vector<unsigned char> b(nbytes);
        for (auto& x : b) x = static_cast<unsigned char>(gen());
        std::vector<std::uint32_t> w(words + 1, 0xA5A5A5A5u);
        bytes_para_palavras(b.data(), nbytes, w.data(), nc, inverte);
        for (std::size_t c = 0; c < 32 * words; ++c) {
          const bool want = c < static_cast<std::size_t>(nc) && (byte_bit(b, c) != inverte);
          ASSERT_EQ(word_bit(w, c), want) << c;
        }
        EXPECT_EQ(w[words], 0xA5A5A5A5u);  // nothing past the row's words
      }
    }
  }
}

TEST(LinhaBin, WordsIntoBytesBitByBit) {
  std::mt19937 gen(6);
  for (int nc : {1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 100, 4961}) {
    const std::size_t bytes = (static_cast<std::size_t>(nc) + 7) / 8, words = (static_cast<std::size_t>(nc) + 31) / 32;
    for (bool inverte : {false, true}) {
      SCOPED_TRACE(std::to_string(nc) + (inverte ? " inverted" : ""));
      std::vector<std::uint32_t> w(words);
      for (auto& x : w) x = static_cast<std::uint32_t>(gen());  // spare bits set too
      std::vector<unsigned char> d(bytes + 1, 0x5A);
      palavras_para_bytes(w.data(), nc, d.data(), inverte);
      d.pop_back();
      for (std::size_t c = 0; c < 8 * bytes; ++c) {
        const bool want = c < static_cast<std::size_t>(nc) && (word_bit(w, c) != inverte);
        ASSERT_EQ(byte_bit(d, c), want) << c;
      }
      std::vector<unsigned char> all(bytes + 1, 0x5A);
      palavras_para_bytes(w.data(), nc, all.data(), inverte);
      EXPECT_EQ(all[bytes], 0x5A);  // nothing past the row's bytes
    }
  }
}
