// Vector plots in colour and in black and white.
#include "draw/plotvec.h"

#include <cmath>

#include "base/erro.h"
#include "base/ponto.h"
#include "draw/desenho.h"
#include "draw/pinta.h"
#include "numeric/norma.h"

namespace imagorix {

namespace {

// Maps each element to a row and draws column i in ink. escala is (h - 1) / (max - min). For
// example, h = 101, min = 0, max = 10 and v(i) = 5 give y = 50.5, floor 50, row 100 - 50 = 50.
template <class I, class V>
void plota(I& img, const VETOR<double>& v, double min, double max, int h, char style, V ink) {
  const long double escala = (static_cast<long double>(h) - 1) / (static_cast<long double>(max) - min);
  const int n = v.n();
  // The row of element i: the minimum on row h - 1, the maximum on row 0.
  auto linha = [&](int i) {
    const long double y = (static_cast<long double>(v(i)) - min) * escala + 0.5L;
    return satura(static_cast<long long>(h) - 1 - satura(static_cast<double>(std::floor(y))));
  };
  switch (style) {
    case '.':
      // '.' paints one pixel per column.
      for (int i = 0; i < n; ++i) detail::pinta(img, linha(i), i, ink);
      break;
    case ':':
      // ':' draws a bar from the bottom row up to each value.
      for (int i = 0; i < n; ++i) {
        moveto(h - 1, i);
        lineto(img, linha(i), i, ink);
      }
      break;
    case '-':
      // '-' joins values as a staircase: at each column a step across from the previous row, then
      // a vertical move to the new row.
      moveto(linha(0), 0);
      for (int j = 1; j < n; ++j) {
        lineto(img, linha(j - 1), j, ink);
        lineto(img, linha(j), j, ink);
      }
      break;
    default:
      erro("Erro: modo invalido");
  }
}

}  // namespace

IMGCOR plotvec(const VETOR<double>& v, int height, char style, int colour) {
  double min = 0, max = 0;
  FuncaoMinMax(v, min, max);
  // The background is 0xFFFFFF, with the curve in colour.
  IMGCOR img(height, v.n(), 0xFFFFFF);
  plota(img, v, min, max, height, style, colour);
  return img;
}

IMGBIN plotvec(const VETOR<double>& v, int height, char style) {
  double min = 0, max = 0;
  FuncaoMinMax(v, min, max);
  // The bilevel page starts all 1 (white) and is drawn with false.
  IMGBIN img(height, v.n(), 1);
  plota(img, v, min, max, height, style, false);
  return img;
}

}  // namespace imagorix
