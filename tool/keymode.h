// How a page is keyed: one interface over every key mode.
//
// A key mode gives the seed of the order of a page's carriers and the code
// hidden in its MAC carriers, and tells whether a stored code is the page's.
// The watermark core knows only this interface; each mode lives in keys/.
#pragma once
#include <string>

#include "image/imgbin.h"
#include "kova.h"

namespace kova {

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
};

// Whether two codes are equal, in time that does not depend on where they
// differ.
bool SameMac(const std::string& a, const std::string& b);

}  // namespace kova
