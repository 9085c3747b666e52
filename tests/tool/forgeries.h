// The forgeries a key-file mode must refuse, tried on a page it marked: every
// single pixel changed, pairs in a row at every distance up to 256, and the
// pairs that cancel out in the default mode's hash. Each mode's tests give
// their own verifier, as a function saying whether a page verifies.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "image/imgbin.h"

namespace forgeries {

using imagorix::IMGBIN;
using PIXEL = std::pair<int, int>;  // (row, column)
using ACCEPTS = std::function<bool(const IMGBIN&)>;

inline IMGBIN flipped(IMGBIN img, std::initializer_list<PIXEL> at) {
  for (auto [l, c] : at) img.set(l, c, !img.get(l, c));
  return img;
}

// The pixels whose change alone leaves a page that verifies.
inline std::vector<PIXEL> single_pixels_accepted(const IMGBIN& marked, const ACCEPTS& accepts) {
  std::vector<PIXEL> passed;
  for (int l = 0; l < marked.nl(); ++l)
    for (int c = 0; c < marked.nc(); ++c)
      if (accepts(flipped(marked, {{l, c}}))) passed.emplace_back(l, c);
  return passed;
}

// In the first, middle and last rows, the distances 1 ... 256 at which a
// pair of changed pixels leaves a page that verifies: (row, distance).
inline std::vector<std::pair<int, int>> row_pairs_accepted(const IMGBIN& marked, const ACCEPTS& accepts) {
  const int nl = marked.nl(), nc = marked.nc();
  std::vector<std::pair<int, int>> passed;
  for (int l : {0, nl / 2, nl - 1})
    for (int d = 1; d <= 256; ++d) {
      const int c0 = (l * 7) % (nc - d);
      if (accepts(flipped(marked, {{l, c0}, {l, c0 + d}}))) passed.emplace_back(l, d);
    }
  return passed;
}

// For a failed check: how many passed and the first of them.
inline std::string first_of(const std::vector<std::pair<int, int>>& passed, const char* second) {
  return std::to_string(passed.size()) + " changed pages verified, the first at row " +
         std::to_string(passed[0].first) + " " + second + " " + std::to_string(passed[0].second);
}

// Up to four pairs of pixels, 16, 32 or 96 apart in a row, whose change the
// default mode accepts on plain, a page it marked.
inline std::vector<std::pair<PIXEL, PIXEL>> cancelling_in_default_mode(const IMGBIN& plain, const ACCEPTS& accepts) {
  std::vector<std::pair<PIXEL, PIXEL>> cancelling;
  for (int l = 0; l < plain.nl() && cancelling.size() < 4; ++l)
    for (int d : {16, 32, 96})
      for (int c0 = 0; c0 + d < plain.nc() && cancelling.size() < 4; c0 += 29) {
        const PIXEL a{l, c0}, b{l, c0 + d};
        if (accepts(flipped(plain, {a, b}))) cancelling.push_back({a, b});
      }
  return cancelling;
}

}  // namespace forgeries
