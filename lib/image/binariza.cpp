// Bilevel pages from grey and colour ones, at a chosen, an Otsu or a
// Sauvola threshold.
#include "image/binariza.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/erro.h"

namespace imagorix {

namespace {

inline BYTE cinza(BYTE v) { return v; }
inline BYTE cinza(const COR& c) { return static_cast<BYTE>((c.r + c.g + c.b + 1) / 3); }

template <class P>
IMGBIN limiar_em(const IMG<P>& g, int limiar) {
  if (limiar < 0 || limiar > 256) erro("Erro binariza - Limiar invalido");
  IMGBIN b(g.nl(), g.nc());
  for (int l = 0; l < g.nl(); ++l) {
    const P* s = g.row(l);
    std::uint32_t* w = b.row(l);
    for (int c = 0; c < g.nc(); ++c)
      if (cinza(s[c]) >= limiar) w[c >> 5] |= 0x80000000u >> (c & 31);
  }
  b.fundo() = cinza(g.fundo()) >= limiar;
  b.lc() = g.lc();
  b.cc() = g.cc();
  return b;
}

template <class P>
int otsu(const IMG<P>& g) {
  std::array<std::uint64_t, 256> h{};
  for (int l = 0; l < g.nl(); ++l) {
    const P* s = g.row(l);
    for (int c = 0; c < g.nc(); ++c) ++h[cinza(s[c])];
  }
  // Between-class variance of the split below t, up to a constant factor:
  // (mu_T w0 - mu0)^2 / (w0 (1 - w0)), with counts in place of fractions.
  std::uint64_t total = 0, soma = 0;
  for (int v = 0; v < 256; ++v) total += h[v], soma += h[v] * static_cast<std::uint64_t>(v);
  int melhor = 128;
  long double maior = -1;
  std::uint64_t n0 = 0, s0 = 0;
  for (int t = 1; t < 256; ++t) {
    n0 += h[t - 1];
    s0 += h[t - 1] * static_cast<std::uint64_t>(t - 1);
    const std::uint64_t n1 = total - n0;
    if (n0 == 0 || n1 == 0) continue;
    const long double d = static_cast<long double>(soma) * n0 - static_cast<long double>(s0) * total;
    const long double var = d * d / (static_cast<long double>(n0) * n1);
    if (var > maior) {
      maior = var;
      melhor = t;
    }
  }
  return melhor;
}

// Sauvola's rule for a pixel of level v whose window holds n levels of sum
// s1 and sum of squares s2. With m = s1 / n and s = sqrt(d) / n, where
// d = n s2 - s1^2 is exact in integers (n s2 is below 1001^4 * 255^2, under
// 2^56), n (v - T) = a - k s1 sqrt(d) / (n R) with a = n v - (1 - k) s1:
// v > T where a > 0 and a^2 (n R)^2 > (k s1)^2 d, which needs neither a
// square root nor a division.
inline bool branco_sauvola(int v, std::int64_t n, std::int64_t s1, std::int64_t s2, double k) {
  const double a = static_cast<double>(n) * v - (1.0 - k) * static_cast<double>(s1);
  const double nr = static_cast<double>(n) * SAUVOLA_R, b = k * static_cast<double>(s1);
  return (a > 0) & (a * a * (nr * nr) > b * b * static_cast<double>(n * s2 - s1 * s1));
}

// Row l of the page as grey levels: a grey page's own row, a colour page's
// converted into buf.
inline const BYTE* cinzas(const IMGGRY& g, int l, std::vector<BYTE>&) { return g.row(l); }
inline const BYTE* cinzas(const IMGCOR& g, int l, std::vector<BYTE>& buf) {
  const COR* s = g.row(l);
  for (std::size_t c = 0; c < buf.size(); ++c) buf[c] = cinza(s[c]);
  return buf.data();
}

// The sums over each window are those of an integral image, kept only for
// the rows the window spans: for each column the sums of the levels and of
// their squares over the window's rows, updated by one row in and one out
// as the window moves down, and along each row their running totals, whose
// differences give the window's sums.
template <class P>
IMGBIN sauvola_em(const IMG<P>& g, int janela, double k) {
  if (janela < 3 || janela > 1001 || janela % 2 == 0) erro("Erro sauvola - Janela invalida");
  if (!(k >= 0 && k <= 1)) erro("Erro sauvola - k invalido");
  const int nl = g.nl(), nc = g.nc(), h = janela / 2;
  IMGBIN b(nl, nc);
  const std::size_t n = nc > 0 ? static_cast<std::size_t>(nc) : 0;
  std::vector<std::uint32_t> col1(n), col2(n);        // at most 1001 * 255^2
  std::vector<std::int64_t> tot1(n + 1), tot2(n + 1);  // running totals of those
  std::vector<BYTE> entra(n), sai(n), linha(n);
  const auto poe = [&](int l) {
    const BYTE* v = cinzas(g, l, entra);
    for (std::size_t c = 0; c < n; ++c) col1[c] += v[c], col2[c] += std::uint32_t(v[c]) * v[c];
  };
  const auto tira = [&](int l) {
    const BYTE* v = cinzas(g, l, sai);
    for (std::size_t c = 0; c < n; ++c) col1[c] -= v[c], col2[c] -= std::uint32_t(v[c]) * v[c];
  };
  for (int l = 0; l < nl && l < h; ++l) poe(l);
  for (int l = 0; l < nl; ++l) {
    if (l + h < nl) poe(l + h);
    if (l - h - 1 >= 0) tira(l - h - 1);
    for (std::size_t c = 0; c < n; ++c) {
      tot1[c + 1] = tot1[c] + col1[c];
      tot2[c + 1] = tot2[c] + col2[c];
    }
    const std::int64_t linhas = std::min(l + h, nl - 1) - std::max(l - h, 0) + 1;
    const BYTE* v = cinzas(g, l, linha);
    std::uint32_t* w = b.row(l);
    // A word of 32 pixels at a time, gathered in a register.
    for (int c0 = 0; c0 < nc; c0 += 32) {
      std::uint32_t bits = 0;
      for (int c = c0; c < std::min(c0 + 32, nc); ++c) {
        const int e = std::max(c - h, 0), d = std::min(c + h, nc - 1) + 1;
        const bool x = branco_sauvola(v[c], linhas * (d - e), tot1[d] - tot1[e], tot2[d] - tot2[e], k);
        bits |= static_cast<std::uint32_t>(x) << (31 - (c - c0));
      }
      w[c0 >> 5] = bits;
    }
  }
  const int f = cinza(g.fundo());
  b.fundo() = branco_sauvola(f, 1, f, f * f, k);
  b.lc() = g.lc();
  b.cc() = g.cc();
  return b;
}

}  // namespace

IMGBIN binariza(const IMGGRY& g, int limiar) { return limiar_em(g, limiar); }
IMGBIN binariza(const IMGCOR& c, int limiar) { return limiar_em(c, limiar); }
int limiar_otsu(const IMGGRY& g) { return otsu(g); }
int limiar_otsu(const IMGCOR& c) { return otsu(c); }
IMGBIN sauvola(const IMGGRY& g, int janela, double k) { return sauvola_em(g, janela, k); }
IMGBIN sauvola(const IMGCOR& c, int janela, double k) { return sauvola_em(c, janela, k); }

}  // namespace imagorix
