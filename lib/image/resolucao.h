// A page's resolution: how many pixels an inch of paper holds, across and
// down. A fax page is 204 x 196; a scan usually has the same value both
// ways. 0 where the file does not tell.
#pragma once
#include <cmath>

namespace imagorix {

struct RESOLUCAO {
  double x = 0, y = 0;  // pixels per inch across (columns) and down (rows)

  bool conhecida() const { return x > 0 && y > 0; }
  bool operator==(const RESOLUCAO&) const = default;
};

// Pixels per inch from a file's own unit, made whole when it lies within
// tol of a whole number: files store resolutions as fractions, in other
// units or as page sizes in points rounded to a few decimals, and a
// 204 dpi fax must come back as 204, not 204.0002.
inline double dpi_redondo(double dpi, double tol = 0.02) {
  if (!std::isfinite(dpi) || dpi <= 0) return 0;
  const double r = std::round(dpi);
  return std::fabs(dpi - r) <= tol ? r : dpi;
}

// A resolution both of whose values are usable, else the unknown one.
inline RESOLUCAO resolucao_valida(double x, double y) {
  RESOLUCAO r{dpi_redondo(x), dpi_redondo(y)};
  return r.conhecida() ? r : RESOLUCAO{};
}

}  // namespace imagorix
