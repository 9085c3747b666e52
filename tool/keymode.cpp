// What every key mode shares: no bound on T of its own, and the code
// checked by making it again.
#include "keymode.h"

#include <sodium.h>

namespace kova {

void KEYMODE::check_size(int) const {}

bool KEYMODE::matches(const imagorix::IMGBIN& img, int T, const PLACE& place, const std::string& stored) const {
  return SameMac(code(img, T, place), stored);
}

bool SameMac(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kova
