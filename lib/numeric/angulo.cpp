// Octant and diamond pseudo-angles.
#include "numeric/angulo.h"

#include <algorithm>
#include <cmath>

#include "base/erro.h"

namespace imagorix {

namespace {
// The largest doubles below the ends of the two ranges.
constexpr double ANTES_DE_8 = 0x1.fffffffffffffp+2;
constexpr double ANTES_DE_4 = 0x1.fffffffffffffp+1;
static_assert(ANTES_DE_8 < 8.0 && 8.0 - ANTES_DE_8 == 0x1p-50);
static_assert(ANTES_DE_4 < 4.0 && 4.0 - ANTES_DE_4 == 0x1p-51);
}  // namespace

double AnguloOctante(const PONTO2& p) {
  const double x = p.x, y = p.y;
  if (std::fabs(x) < 1e-20 && std::fabs(y) < 1e-20) erro("Erro: Vetor nulo");
  if (std::fabs(y) < std::fabs(x)) {
    if (x > 0.0) {
      const double r = y / x;
      if (!(r < 0.0)) return r;
      // Just below the positive x axis r + 8 rounds up to 8 itself; the
      // largest value below 8 keeps the range and the order.
      return std::min(r + 8.0, ANTES_DE_8);
    }
    return y / x + 4.0;
  }
  return y > 0.0 ? 2.0 - x / y : 6.0 - x / y;
}

double AnguloDiamante(double x, double y) {
  const double s = std::fabs(x) + std::fabs(y);
  if (s <= 1e-20) return 0.0;
  const double u = x / s, w = y / s;
  if (u > 0.0 && w >= 0.0) return w;
  if (u <= 0.0 && w > 0.0) return 1.0 - u;
  if (u < 0.0 && w <= 0.0) return 2.0 - w;
  // As for the octant angle, u + 3 rounds up to 4 just below the x axis.
  if (w < 0.0) return std::min(u + 3.0, ANTES_DE_4);
  return 0.0;
}

}  // namespace imagorix
