// How a page is keyed: one interface over every key mode.
//
// A key mode gives the seed of the order of a page's carriers and the code
// hidden in its MAC carriers, and tells whether a stored code is the page's.
// The watermark core knows only this interface; each mode lives in keys/.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/imgbin.h"
#include "kova.h"

namespace kova {

// A region's digest (see tags/tags.h).
using DIGEST = std::array<unsigned char, 32>;

// What the code of a page with region tags covers: the page's size, the
// grid and each region's digest.
struct TAGGEDPAGE {
  int nl = 0, nc = 0;
  int level = 0, regions = 0;
  const std::vector<DIGEST>* digests = nullptr;
};

// The regions' tags: for region r, the first 16 bits of BLAKE2b (16 bytes
// out), keyed with key when one is given, of "KOVA region tag v2", the
// grid level and r (4 bytes each, least significant first), its digest,
// the number of the code's bits it carries (4 bytes) and those bits, 8 a
// byte, the first in the top bit, the last byte filled with zeros.
std::vector<std::uint16_t> RegionTags(const unsigned char* key, std::size_t key_bytes, int level,
                                      const std::vector<DIGEST>& d, const std::vector<std::string>& code_bits);

class KEYMODE {
 public:
  virtual ~KEYMODE() = default;
  // The seed of the carrier order.
  virtual int seed() const = 0;
  // Ends with the mode's own message when it cannot carry a code of T bits.
  virtual void check_size(int T) const;
  // The code size when none is given.
  virtual int default_size() const { return 128; }
  // Whether the mode binds a page to its place in a document: such a page of
  // a document of several pages carries its place (payload.h), and its code
  // covers it.
  virtual bool binds() const { return false; }
  // Ends with the mode's own message when it cannot sign (a key that only
  // verifies).
  virtual void check_sign() const {}
  // Who a verified page was signed by, as its key's holder would name it
  // (a public key's fingerprint); empty when the mode names nobody.
  virtual std::string signer() const { return {}; }
  // The T-bit code of img standing at place in its document, whose code
  // carriers are already blanked: '1' for a set bit.
  virtual std::string code(const imagorix::IMGBIN& img, int T, const PLACE& place) const = 0;
  // Whether stored is the code of img standing at place (code carriers
  // blanked). By default the code is made again and compared in time that
  // does not depend on where they differ.
  virtual bool matches(const imagorix::IMGBIN& img, int T, const PLACE& place, const std::string& stored) const;

  // Region tags (tags/tags.h): whether the mode hides them, the key of the
  // regions' orders, the regions' tags from their digests and the code's
  // bits each carries (RegionTags without a key, unless the mode has one),
  // and the code of a page with tags, which covers the regions' digests
  // instead of the pixels one by one.
  virtual bool tags() const { return false; }
  virtual std::uint64_t region_key() const { return 0; }
  virtual std::vector<std::uint16_t> region_tags(int level, const std::vector<DIGEST>& d,
                                                 const std::vector<std::string>& code_bits) const;
  virtual std::string tagged_code(const TAGGEDPAGE& p, int T, const PLACE& place) const;
  virtual bool tagged_matches(const TAGGEDPAGE& p, int T, const PLACE& place, const std::string& stored) const;
};

// Whether two codes are equal, in time that does not depend on where they
// differ.
bool SameMac(const std::string& a, const std::string& b);

}  // namespace kova
