// The default mode: a 32-bit number seeds the carrier order and keys the
// library's hash, which gives the MAC. Pages marked this way stay exactly as
// they were; the MAC is not cryptographically secure.
#pragma once
#include <string>

#include "image/imgbin.h"
#include "keymode.h"

namespace kova {

// The T-bit MAC of img for key, as a bit string: the library's keyed hash
// over every pixel, row-major, 32 to a word, the first one in the most
// significant bit, a last partial word holding its pixels in the low bits.
// T must be a multiple of 32.
std::string ComputeMac(const imagorix::IMGBIN& img, int T, int key);

class NUMBERKEY : public KEYMODE {
 public:
  explicit NUMBERKEY(int key) : key_(key) {}
  int seed() const override { return key_; }
  // The page's place cannot be carried: pages keep the layout of every
  // earlier version.
  std::string code(const imagorix::IMGBIN& img, int T, const PLACE&) const override {
    return ComputeMac(img, T, key_);
  }

 private:
  int key_;
};

}  // namespace kova
