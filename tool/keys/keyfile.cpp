// The secure mode: key files, their MAC and carrier order.
#include "keys/keyfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bitref.h"
#include "base/erro.h"
#include "keys/sodium.h"
#include "image/linhabin.h"

namespace kova {

using imagorix::erro;

namespace {

// Labels that keep every use of the key apart, and the two modes apart: no
// value computed for one purpose can stand for another.
constexpr char KeyLabel[] = "KOVA key file v1";
constexpr char MacLabel[] = "KOVA secure MAC";
constexpr unsigned char MacVersion = 1;
// A page of a document: the page's number, the page count and the
// document's identifier follow T.
constexpr unsigned char MacVersionDocument = 2;
constexpr char OrderLabel[] = "KOVA carrier order v1";
constexpr char RegionOrderLabel[] = "KOVA region order v1";
// A page with region tags: the code covers the regions' digests and tags.
constexpr unsigned char MacVersionTagged = 3;

void put32(crypto_generichash_state& s, std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  crypto_generichash_update(&s, b, 4);
}

}  // namespace

KEYFILE::KEYFILE(const std::string& path) {
  init_sodium();
  // Opened without waiting, since a FIFO with no writer would hold the open
  // itself for ever; only a regular file, whose bytes are all there, is
  // taken. Read with no stdio buffer, so that no copy of the key is left
  // behind in one.
  const DESCRITOR f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  struct stat st;
  if (f.fd < 0 || fstat(f.fd, &st) != 0) erro("Error: key file cannot be read:", path);
  if (!S_ISREG(st.st_mode)) erro("Error: key file is not a regular file:", path);
  SECRET s;
  s.b.resize(static_cast<std::size_t>(MaxBytes) + 1);
  std::size_t n = 0;
  while (n < s.b.size()) {
    const ssize_t k = read(f.fd, s.b.data() + n, s.b.size() - n);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) erro("Error: key file cannot be read:", path);
    if (k == 0) break;
    n += static_cast<std::size_t>(k);
  }
  derive(s.b.data(), n, path);
}

KEYFILE::KEYFILE(const void* bytes, std::size_t n, const std::string& name) {
  init_sodium();
  derive(static_cast<const unsigned char*>(bytes), n, name);
}

void KEYFILE::derive(const unsigned char* b, std::size_t n, const std::string& path) {
  if (n < static_cast<std::size_t>(Bytes)) erro("Error: key file holds fewer than 32 bytes:", path);
  if (n > static_cast<std::size_t>(MaxBytes)) erro("Error: key file holds more than 1048576 bytes:", path);
  // One byte repeated is no secret, whatever the length (a file of zeros
  // made by mistake, say).
  const unsigned char primeiro = b[0];
  if (std::all_of(b, b + n,
                  [primeiro](unsigned char c) { return c == primeiro; }))
    erro("Error: key file bytes are all the same:", path);
  crypto_generichash_state h;
  crypto_generichash_init(&h, nullptr, 0, sizeof k_);
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(KeyLabel), sizeof KeyLabel);
  crypto_generichash_update(&h, b, n);
  crypto_generichash_final(&h, k_, sizeof k_);
  sodium_memzero(&h, sizeof h);
}

KEYFILE::~KEYFILE() { sodium_memzero(k_, sizeof k_); }

int KEYFILEKEY::seed() const {
  unsigned char out[4];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(OrderLabel), sizeof OrderLabel,
                     k_->key(), KEYFILE::Bytes);
  return static_cast<int>(std::uint32_t{out[0]} | std::uint32_t{out[1]} << 8 | std::uint32_t{out[2]} << 16 |
                          std::uint32_t{out[3]} << 24);
}

void KEYFILEKEY::check_size(int T) const {
  if (T < SecureMinMac || T > SecureMaxMac)
    erro("Error: TamMAC must be between 128 and 512 in the secure mode");
}

namespace {

// A code's keyed hash begun: the key, the label, the version byte and T
// (a multiple of 8 up to SecureMaxMac).
void MacStart(crypto_generichash_state& h, const KEYFILE& k, int T, const unsigned char& version) {
  if (T <= 0 || T > SecureMaxMac || T % 8) erro("Error: TamMAC outside the secure mode's range");
  crypto_generichash_init(&h, k.key(), KEYFILE::Bytes, SecureMaxMac / 8);
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(MacLabel), sizeof MacLabel);
  crypto_generichash_update(&h, &version, 1);
  put32(h, static_cast<std::uint32_t>(T));
}

// The code: the hash's first T bits, '1' for a set bit, each byte from its
// top bit.
std::string MacBits(crypto_generichash_state& h, int T) {
  unsigned char out[SecureMaxMac / 8];
  crypto_generichash_final(&h, out, sizeof out);
  std::string mac(static_cast<std::size_t>(T), '0');
  for (int i = 0; i < T; ++i)
    if (out[i / 8] & (0x80 >> (i % 8))) mac[i] = '1';
  sodium_memzero(out, sizeof out);
  return mac;
}

}  // namespace

std::string SecureMac(const imagorix::IMGBIN& img, int T, const KEYFILE& k, const PLACE& place) {
  const bool documento = place.pages > 1;
  crypto_generichash_state h;
  MacStart(h, k, T, documento ? MacVersionDocument : MacVersion);
  if (documento) {
    put32(h, static_cast<std::uint32_t>(place.page));
    put32(h, static_cast<std::uint32_t>(place.pages));
    crypto_generichash_update(&h, place.document.data(), place.document.size());
  }
  put32(h, static_cast<std::uint32_t>(img.nl()));
  put32(h, static_cast<std::uint32_t>(img.nc()));
  // Each row as its words, first pixel in the top bit of the first byte, the
  // bits past the last column cleared: the rows and the size fix the layout.
  const int rows = img.nc() > 0 ? img.nl() : 0;
  const int words = (img.nc() + 31) / 32;
  std::vector<unsigned char> linha(4 * static_cast<std::size_t>(words > 0 ? words : 0));
  for (int l = 0; l < rows; ++l) {
    const std::uint32_t* w = img.row(l);
    for (int i = 0; i + 1 < words; ++i) imagorix::detail::palavra_para(w[i], linha.data() + 4 * i);
    imagorix::detail::palavra_para(w[words - 1] & imagorix::mascara_final(img.nc()), linha.data() + 4 * (words - 1));
    crypto_generichash_update(&h, linha.data(), linha.size());
  }
  return MacBits(h, T);
}

std::uint64_t KEYFILEKEY::region_key() const {
  unsigned char out[8];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(RegionOrderLabel), sizeof RegionOrderLabel,
                     k_->key(), KEYFILE::Bytes);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | out[i];
  return v;
}

std::vector<std::uint16_t> KEYFILEKEY::region_tags(int level, const std::vector<DIGEST>& d,
                                                   const std::vector<std::string>& code_bits) const {
  return RegionTags(k_->key(), KEYFILE::Bytes, level, d, code_bits);
}

std::string KEYFILEKEY::tagged_code(const TAGGEDPAGE& p, int T, const PLACE& place) const {
  crypto_generichash_state h;
  MacStart(h, *k_, T, MacVersionTagged);
  for (const int v : {place.page, place.pages, p.nl, p.nc, p.level, p.regions}) put32(h, static_cast<std::uint32_t>(v));
  crypto_generichash_update(&h, place.document.data(), place.document.size());
  for (const DIGEST& d : *p.digests) crypto_generichash_update(&h, d.data(), d.size());
  return MacBits(h, T);
}

}  // namespace kova
