// What every key mode shares: no bound on T of its own, and the code
// checked by making it again.
#include "keymode.h"

#include <sodium.h>

namespace kova {

// The base mode sets no bound on T; a mode with limits overrides this and ends the process itself.
void KEYMODE::check_size(int) const {}

// Remakes the page's code and compares it with the stored one; a mode whose code cannot be remade,
// such as a signature, overrides this.
bool KEYMODE::matches(const imagorix::IMGBIN& img, int T, const PLACE& place, const std::string& stored) const {
  return SameMac(code(img, T, place), stored);
}

namespace {

constexpr char TagLabel[] = "KOVA region tag v2";

// Little-endian: 258 goes in as the bytes 02 01 00 00.
void put32(crypto_generichash_state& s, std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  crypto_generichash_update(&s, b, 4);
}

}  // namespace

std::vector<std::uint16_t> RegionTags(const unsigned char* key, std::size_t key_bytes, int level,
                                      const std::vector<DIGEST>& d, const std::vector<std::string>& code_bits) {
  // The key, label and level are the same for every region: hashed once,
  // the state is copied for each.
  crypto_generichash_state common;
  // With no key (null, 0 bytes) this is plain BLAKE2b, so anyone can recompute the tags.
  crypto_generichash_init(&common, key, key_bytes, 16);
  // The label is hashed without its closing NUL.
  crypto_generichash_update(&common, reinterpret_cast<const unsigned char*>(TagLabel), sizeof TagLabel - 1);
  put32(common, static_cast<std::uint32_t>(level));
  std::vector<std::uint16_t> t(d.size());
  std::vector<unsigned char> packed;
  for (std::size_t r = 0; r < d.size(); ++r) {
    // Each region continues from a copy of the shared prefix, leaving common untouched for the
    // next one.
    crypto_generichash_state h = common;
    put32(h, static_cast<std::uint32_t>(r));
    crypto_generichash_update(&h, d[r].data(), d[r].size());
    const std::string& bits = code_bits[r];
    put32(h, static_cast<std::uint32_t>(bits.size()));
    // Bits "101" pack into one byte, 0xA0.
    packed.assign((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
      if (bits[i] == '1') packed[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
    crypto_generichash_update(&h, packed.data(), packed.size());
    unsigned char out[16];
    crypto_generichash_final(&h, out, sizeof out);
    // The tag is the first two output bytes, high first: 0x12, 0x34 gives 0x1234.
    t[r] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    sodium_memzero(&h, sizeof h);
  }
  sodium_memzero(&common, sizeof common);
  return t;
}

std::vector<std::uint16_t> KEYMODE::region_tags(int level, const std::vector<DIGEST>& d,
                                                const std::vector<std::string>& code_bits) const {
  return RegionTags(nullptr, 0, level, d, code_bits);
}

// The base mode gives an empty code, so tagged_matches accepts only an empty stored code.
std::string KEYMODE::tagged_code(const TAGGEDPAGE&, int, const PLACE&) const { return {}; }

bool KEYMODE::tagged_matches(const TAGGEDPAGE& p, int T, const PLACE& place, const std::string& stored) const {
  return SameMac(tagged_code(p, T, place), stored);
}

bool SameMac(const std::string& a, const std::string& b) {
  // Sizes are compared first, since sodium_memcmp needs both buffers to have the same length.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kova
