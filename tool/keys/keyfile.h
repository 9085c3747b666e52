// The secure mode: a key file.
//
// The key file's bytes are hashed into a 256-bit key. The MAC is keyed
// BLAKE2b (libsodium), truncated to T bits, over a domain label and version
// byte, T, the image size and every pixel with the MAC carriers blanked; the
// header and the compressed record lie in those pixels, so they are covered
// too. The carrier order is seeded from the key through the same hash.
// Without the key, making any other page that verifies succeeds with
// probability about 2^-T.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "image/imgbin.h"
#include "keymode.h"

namespace kova {

// Bounds of T in the secure mode: below 128 bits a MAC can be guessed, and
// BLAKE2b gives at most 512.
inline constexpr int SecureMinMac = 128, SecureMaxMac = 512;

// The 256-bit key of a key file, cleared from memory when destroyed.
class KEYFILE {
 public:
  static constexpr int Bytes = 32;           // least a key file may hold
  static constexpr long MaxBytes = 1 << 20;  // most that is read

  // Reads path; a file that cannot be read, is not a regular file (a FIFO,
  // a device), holds fewer than 32 bytes or more than MaxBytes, or holds one
  // byte value throughout ends with one "Error: ..." line naming path.
  explicit KEYFILE(const std::string& path);
  // The key of a key file whose n bytes are already in memory; the same
  // refusals, naming the key as name.
  KEYFILE(const void* bytes, std::size_t n, const std::string& name);
  ~KEYFILE();
  KEYFILE(const KEYFILE&) = delete;
  KEYFILE& operator=(const KEYFILE&) = delete;

  const unsigned char* key() const { return k_; }

 private:
  void derive(const unsigned char* b, std::size_t n, const std::string& name);
  unsigned char k_[32];
};

// The secure mode's MAC of img, T a multiple of 8 up to SecureMaxMac. A page
// of a document of several pages has a MAC of its own version that covers
// its place too; a page on its own has the one it always had.
std::string SecureMac(const imagorix::IMGBIN& img, int T, const KEYFILE& k, const PLACE& place = {});

class KEYFILEKEY : public KEYMODE {
 public:
  explicit KEYFILEKEY(std::shared_ptr<const KEYFILE> k) : k_(std::move(k)) {}
  int seed() const override;
  void check_size(int T) const override;
  bool binds() const override { return true; }
  std::string code(const imagorix::IMGBIN& img, int T, const PLACE& place) const override {
    return SecureMac(img, T, *k_, place);
  }
  // Tags: RegionTags keyed with the key; the code: keyed BLAKE2b of T, the
  // place, the page's size, the grid and the digests.
  bool tags() const override { return true; }
  std::uint64_t region_key() const override;
  std::vector<std::uint16_t> region_tags(int level, const std::vector<DIGEST>& d,
                                         const std::vector<std::string>& code_bits) const override;
  std::string tagged_code(const TAGGEDPAGE& p, int T, const PLACE& place) const override;

 private:
  std::shared_ptr<const KEYFILE> k_;
};

}  // namespace kova
