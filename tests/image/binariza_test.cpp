// Bilevel pages at a chosen threshold, at Otsu's and at Sauvola's.
#include "image/binariza.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "support/files.h"
#include "support/images.h"

using namespace imagorix;
using namespace testsupport;

namespace {

// Otsu's threshold the plain way: for every split, the two classes' weights
// and means in floating point, and the variance between them.
int otsu_plano(const IMGGRY& g) {
  double h[256] = {};
  for (int l = 0; l < g.nl(); ++l)
    for (int c = 0; c < g.nc(); ++c) h[g(l, c)] += 1;
  const double n = static_cast<double>(g.nl()) * g.nc();
  int melhor = 128;
  double maior = -1;
  for (int t = 1; t < 256; ++t) {
    double w0 = 0, m0 = 0, w1 = 0, m1 = 0;
    for (int v = 0; v < t; ++v) w0 += h[v], m0 += v * h[v];
    for (int v = t; v < 256; ++v) w1 += h[v], m1 += v * h[v];
    if (w0 == 0 || w1 == 0) continue;
    m0 /= w0;
    m1 /= w1;
    const double var = (w0 / n) * (w1 / n) * (m0 - m1) * (m0 - m1);
    if (var > maior * (1 + 1e-12)) maior = var, melhor = t;
  }
  return melhor;
}

}  // namespace

TEST(Binariza, ThresholdsGreyAndColourByTheirGreyLevel) {
  const IMGGRY g(1, 4, {0, 99, 100, 255});
  const struct { int limiar; const char* brancos; } casos[] = {{0, "1111"}, {100, "0011"}, {101, "0001"}, {256, "0000"}};
  for (auto k : casos) {
    const IMGBIN b = binariza(g, k.limiar);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(b.get(0, c), k.brancos[c] == '1') << k.limiar << " " << c;
  }
  // (r + g + b + 1) / 3: 299 + 1 -> 100.
  const IMGCOR cor(1, 2, {100, 100, 99, 100, 99, 99});
  const IMGBIN b = binariza(cor, 100);
  EXPECT_TRUE(b.get(0, 0));
  EXPECT_FALSE(b.get(0, 1));
  // At 128 both agree with the class rule.
  const IMGGRY r = IMGGRY(random_words_image(20, 50, 3));
  expect_same_pixels(binariza(r, 128), IMGBIN(r));
  EXPECT_EXIT(binariza(g, 257), testing::ExitedWithCode(1), stderr_line("Erro binariza - Limiar invalido "));
  EXPECT_EXIT(binariza(g, -1), testing::ExitedWithCode(1), stderr_line("Erro binariza - Limiar invalido "));
}

TEST(Binariza, OtsuAgreesWithThePlainMethodAndSplitsAnUnevenScan) {
  std::mt19937 gen(5);
  for (int k = 0; k < 20; ++k) {
    IMGGRY g(30, 40);
    const int a = static_cast<int>(gen() % 120), b = 130 + static_cast<int>(gen() % 120);
    for (int l = 0; l < 30; ++l)
      for (int c = 0; c < 40; ++c) {
        const int centro = (gen() % 3 == 0) ? a : b;
        g(l, c) = static_cast<BYTE>(std::clamp(centro + static_cast<int>(gen() % 31) - 15, 0, 255));
      }
    const int t = limiar_otsu(g);
    EXPECT_EQ(t, otsu_plano(g)) << k;
    EXPECT_GT(t, a);
    EXPECT_LE(t, b);
  }
  EXPECT_EQ(limiar_otsu(IMGGRY(5, 5, BYTE{40})), 128);
  EXPECT_EQ(limiar_otsu(IMGGRY()), 128);
}

namespace {

// Sauvola's threshold the plain way: each pixel's window (cut by the edges)
// summed afresh, its mean and standard deviation in long double, and the
// rule as it is written, T = m (1 + k (s / 128 - 1)).
template <class I>
IMGBIN sauvola_plano(const I& img, int janela, double k) {
  const IMGGRY g(img);
  const int h = janela / 2;
  IMGBIN b(g.nl(), g.nc());
  for (int l = 0; l < g.nl(); ++l)
    for (int c = 0; c < g.nc(); ++c) {
      long double n = 0, soma = 0;
      for (int i = std::max(l - h, 0); i <= std::min(l + h, g.nl() - 1); ++i)
        for (int j = std::max(c - h, 0); j <= std::min(c + h, g.nc() - 1); ++j) n += 1, soma += g(i, j);
      const long double m = soma / n;
      long double var = 0;
      for (int i = std::max(l - h, 0); i <= std::min(l + h, g.nl() - 1); ++i)
        for (int j = std::max(c - h, 0); j <= std::min(c + h, g.nc() - 1); ++j)
          var += (g(i, j) - m) * (g(i, j) - m);
      const long double s = std::sqrt(var / n);
      b.set(l, c, g(l, c) > m * (1 + k * (s / 128 - 1)));
    }
  return b;
}

// A page of random levels with flat patches (windows of no deviation) and
// dark and light stretches.
IMGGRY aleatoria(int nl, int nc, unsigned semente) {
  std::mt19937 gen(semente);
  IMGGRY g(nl, nc);
  for (int l = 0; l < nl; ++l)
    for (int c = 0; c < nc; ++c) {
      const int zona = (l / 7 + c / 9) % 4;
      g(l, c) = zona == 0 ? BYTE(200) : zona == 1 ? BYTE(gen() % 60) : BYTE(gen() % 256);
    }
  return g;
}

}  // namespace

// The running sums give exactly the plain window's result: every size from
// one pixel to pages smaller than the window, every k from 0 to 1, grey and
// colour.
TEST(Sauvola, AgreesWithThePlainWindowOnSmallPages) {
  const struct {
    int nl, nc;
  } tamanhos[] = {{1, 1}, {1, 40}, {33, 1}, {17, 5}, {23, 37}, {40, 70}, {64, 65}};
  unsigned semente = 1;
  for (const auto& t : tamanhos)
    for (const int janela : {3, 5, 15, 31})
      for (const double k : {0.0, 0.2, 0.34, 0.5, 1.0}) {
        SCOPED_TRACE(std::to_string(t.nl) + "x" + std::to_string(t.nc) + " window " + std::to_string(janela) +
                     " k " + std::to_string(k));
        const IMGGRY g = aleatoria(t.nl, t.nc, semente++);
        expect_same_pixels(sauvola(g, janela, k), sauvola_plano(g, janela, k));
        IMGCOR cor(t.nl, t.nc);
        std::mt19937 gen(semente);
        for (int l = 0; l < t.nl; ++l)
          for (int c = 0; c < t.nc; ++c)
            cor(l, c) = COR{BYTE(g(l, c)), BYTE(std::min<unsigned>(255, g(l, c) + unsigned(gen() % 9))), BYTE(gen() % 256)};
        expect_same_pixels(sauvola(cor, janela, k), sauvola_plano(cor, janela, k));
      }
}

TEST(Sauvola, PaperStaysWhiteAndBlackStaysBlack) {
  // However dark the light on plain paper, it is paper; level 0 is ink.
  for (const BYTE v : {BYTE(1), BYTE(30), BYTE(255)}) {
    IMGGRY g(9, 40, v);
    g.fundo() = v;
    const IMGBIN b = sauvola(g);
    expect_same_pixels(b, IMGBIN(9, 40, 1));
    EXPECT_EQ(b.fundo(), 1u) << int(v);
  }
  IMGGRY preto(9, 40, BYTE(0));
  preto.lc() = 3;
  preto.cc() = 17;
  const IMGBIN b = sauvola(preto, 15, 0.5);
  expect_same_pixels(b, IMGBIN(9, 40, 0));
  EXPECT_EQ(b.fundo(), 0u);
  EXPECT_EQ(b.lc(), 3);
  EXPECT_EQ(b.cc(), 17);
  EXPECT_EQ(sauvola(IMGGRY()).nl(), 0);
}

TEST(Sauvola, RefusesWindowsAndKOutOfRange) {
  const IMGGRY g(4, 4, BYTE(9));
  for (const int janela : {-3, 0, 1, 2, 30, 1003})
    EXPECT_EXIT(sauvola(g, janela, 0.34), testing::ExitedWithCode(1),
                stderr_line("Erro sauvola - Janela invalida "))
        << janela;
  for (const double k : {-0.01, 1.01, std::nan("")})
    EXPECT_EXIT(sauvola(g, 15, k), testing::ExitedWithCode(1), stderr_line("Erro sauvola - k invalido ")) << k;
  EXPECT_EQ(sauvola(g, 1001, 0.0).nl(), 4);
}
