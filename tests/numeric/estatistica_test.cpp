// Statistics of vectors: normalisations, regression and similarity.
#include "numeric/estatistica.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/matrizes.h"

using namespace imagorix;
using namespace numtest;

namespace {

// ASSERT_EQ on the size returns only from this helper; the caller's test goes on after a size
// mismatch.
void expect_vetor(const VETOR<double>& v, std::initializer_list<double> xs, double tol) {
  ASSERT_EQ(v.n(), int(xs.size()));
  int i = 0;
  for (double x : xs) {
    EXPECT_NEAR(v(i), x, tol) << i;
    ++i;
  }
}

}  // namespace

TEST(Estatistica, SomaUnitaria) {
  VETOR<double> v = vetor({1, -3, 4});
  SomaUnitaria(v);
  // Divides by the sum of absolute values, 1 + 3 + 4 = 8, so a tolerance of 0 holds.
  expect_vetor(v, {0.125, -0.375, 0.5}, 0);
}

TEST(Estatistica, RemoveMediaAndCentraliza) {
  VETOR<double> v = vetor({1, 2, 6});
  // Returns the mean (1 + 2 + 6) / 3 = 3 and subtracts it from v in place.
  EXPECT_EQ(RemoveMedia(v), 3.0);
  expect_vetor(v, {-2, -1, 3}, 0);
  VETOR<double> w = vetor({10, 20});
  // Centraliza returns the centred values and also centres its argument, as the check on w shows.
  const VETOR<double> c = Centraliza(w);
  expect_vetor(c, {-5, 5}, 0);
  expect_vetor(w, {-5, 5}, 0);
  // The mean of nothing is not a number.
  VETOR<double> vazio;
  EXPECT_TRUE(std::isnan(RemoveMedia(vazio)));
}

TEST(Estatistica, Padroniza) {
  struct Caso {
    std::vector<double> in;
    double c;
    std::vector<double> out;
  };
  // Result is (x - mean) / (c · s), clamped to [-1, 1], with s the deviation over n - 1. For {1,
  // 2, 3} s = 1, and for {0, 0, 0, 10} s² = 75 / 3 = 25.
  const Caso casos[] = {
      {{1, 2, 3}, 1, {-1, 0, 1}},
      {{1, 2, 3}, 2, {-0.5, 0, 0.5}},
      // m = 2.5 and s = 5: 7.5 / 5 is clamped to 1.
      {{0, 0, 0, 10}, 1, {-0.5, -0.5, -0.5, 1}},
      {{0, 0, 0, 10}, 0.1, {-1, -1, -1, 1}},
  };
  for (const Caso& c : casos) {
    VETOR<double> v(int(c.in.size()));
    for (int i = 0; i < v.n(); ++i) v(i) = c.in[std::size_t(i)];
    const VETOR<double> r = Padroniza(v, c.c);
    for (int i = 0; i < v.n(); ++i) {
      EXPECT_NEAR(r(i), c.out[std::size_t(i)], 1e-15) << i;
      // Padroniza also changes v in place to the returned values.
      EXPECT_EQ(v(i), r(i)) << i;
    }
  }
}

TEST(Estatistica, Regressao) {
  struct Caso {
    const char* nome;
    std::vector<double> x, y;
    double eps, inclinacao, intercepto, correlacao;
  };
  // Fits x = a·y + b. In "scattered" the means are 2, the cross sum is 1 and the y sum of squares
  // is 2, so a = 0.5, b = 2 - 0.5·2 = 1 and r = 1 / sqrt(2·2) = 0.5.
  const Caso casos[] = {
      {"x = 2y + 3", {5, 7, 9, 11}, {1, 2, 3, 4}, 1e-6, 2, 3, 1},
      {"x = -y/2 + 1", {0.5, 0, -0.5, -1}, {1, 2, 3, 4}, 1e-6, -0.5, 1, -1},
      {"scattered", {1, 2, 3}, {1, 3, 2}, 1e-6, 0.5, 1, 0.5},
      // A slope not strictly between eps and 1/eps gives no correlation.
      {"steep", {5, 7, 9, 11}, {1, 2, 3, 4}, 0.5, 2, 3, 0},
      {"flat", {1.5, 2, 2.5, 3}, {1, 2, 3, 4}, 0.5, 0.5, 1, 0},
      {"flat, within", {1.5, 2, 2.5, 3}, {1, 2, 3, 4}, 0.25, 0.5, 1, 1},
  };
  for (const Caso& c : casos) {
    VETOR<double> x(int(c.x.size())), y(int(c.y.size()));
    for (int i = 0; i < x.n(); ++i) {
      x(i) = c.x[std::size_t(i)];
      y(i) = c.y[std::size_t(i)];
    }
    double a = 0, b = 0, r = 0;
    Regressao(x, y, c.eps, a, b, r);
    EXPECT_NEAR(a, c.inclinacao, 1e-14) << c.nome;
    EXPECT_NEAR(b, c.intercepto, 1e-14) << c.nome;
    EXPECT_NEAR(r, c.correlacao, 1e-14) << c.nome;
    double sx = 0, sy = 0;
    for (int i = 0; i < x.n(); ++i) {
      sx += x(i);
      sy += y(i);
    }
    // Regressao leaves x and y centred, so each sum must come back near zero.
    EXPECT_NEAR(sx, 0, 1e-14) << c.nome << ": x not centred";
    EXPECT_NEAR(sy, 0, 1e-14) << c.nome << ": y not centred";
  }
}

TEST(Estatistica, IndiceSimilaridade) {
  struct Caso {
    const char* nome;
    std::vector<double> x, y;
    double alfa, beta, gama, esperado;
  };
  // The index is l^alfa · c^beta · s^gama, with l from the means, c from the spreads and s the
  // correlation. A zero exponent drops its term, so "mean only" keeps l = 0.8.
  const Caso casos[] = {
      {"equal", {1, 5, 2, 8}, {1, 5, 2, 8}, 1, 1, 1, 1},
      {"equal, other exponents", {1, 5, 2, 8}, {1, 5, 2, 8}, 0.5, 2, 3, 1},
      // Same mean and spread, opposite shape.
      {"reversed", {1, 2, 3}, {3, 2, 1}, 1, 1, 1, -1},
      // y = 2x: l = 16/20 and c = 8/10, s = 1.
      {"double", {1, 2, 3}, {2, 4, 6}, 1, 1, 1, 0.64},
      {"double, mean only", {1, 2, 3}, {2, 4, 6}, 1, 0, 0, 0.8},
      {"double, spread squared", {1, 2, 3}, {2, 4, 6}, 0, 2, 7, 0.64},
  };
  for (const Caso& c : casos) {
    VETOR<double> x(int(c.x.size())), y(int(c.y.size()));
    for (int i = 0; i < x.n(); ++i) {
      x(i) = c.x[std::size_t(i)];
      y(i) = c.y[std::size_t(i)];
    }
    EXPECT_NEAR(IndiceSimilaridade(x, y, c.alfa, c.beta, c.gama), c.esperado, 1e-14) << c.nome;
  }
}

TEST(EstatisticaFatal, VectorsOfDifferentSizes) {
  expect_fatal({
      {"Regressao",
       [] { VETOR<double> x = vetor({1, 2, 3}), y = vetor({1, 2}); double a, b, r; Regressao(x, y, 1e-6, a, b, r); },
       "Erro: Vetores de tamanhos diferentes em Regressao"},
      {"IndiceSimilaridade",
       [] { VETOR<double> x = vetor({1, 2}), y = vetor({1, 2, 3}); IndiceSimilaridade(x, y, 1, 1, 1); },
       "Erro: Vetores de tamanhos diferentes em IndiceSimilaridade"},
  });
}
