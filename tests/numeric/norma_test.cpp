// Norms of vectors and matrices, and the range of a vector.
#include "numeric/norma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/matrizes.h"

using namespace imagorix;
using namespace numtest;

TEST(Norma, KnownValuesForVectorsAndMatrices) {
  const VETOR<double> v = vetor({3, -4});
  const MATRIZ<double> m(1, 2, 3.0, -4.0), mt(2, 1, -4.0, 3.0);
  struct Caso {
    double p, esperado;
  };
  // For (3, -4): p = 2 gives 5, p = 1 gives 3 + 4 = 7, p = 1e30 the largest magnitude 4, and p = 3
  // the cube root of 27 + 64 = 91.
  const Caso casos[] = {{2, 5}, {1, 7}, {1e30, 4}, {3, std::cbrt(91.0)}};
  for (const Caso& c : casos) {
    EXPECT_NEAR(norma(v, c.p), c.esperado, 1e-14) << c.p;
    // A 1 x 2 and a 2 x 1 matrix give the vector's own values, so the matrix norm runs over the
    // entries as one list.
    EXPECT_NEAR(norma(m, c.p), c.esperado, 1e-14) << c.p;
    EXPECT_NEAR(norma(mt, c.p), c.esperado, 1e-14) << c.p;
  }
}

TEST(Norma, OnesGiveTheRootOfTheCount) {
  // For n ones the p-norm is n^(1/p), the largest magnitude 1.
  const int n = 37;
  VETOR<double> v(n);
  MATRIZ<double> m(n, 3);
  for (int i = 0; i < n; ++i) {
    // Alternating signs show the norm uses magnitudes only.
    v(i) = i % 2 ? 1.0 : -1.0;
    for (int j = 0; j < 3; ++j) m(i, j) = -1.0;
  }
  for (double p : {1.0, 1.5, 2.0, 4.0, 1e30}) {
    // p = 1e30 already counts as infinity, so its expected value is the largest magnitude 1; m
    // holds 3n entries of -1.
    const double e = p == 1e30 ? 1.0 : std::pow(double(n), 1 / p);
    EXPECT_NEAR(norma(v, p), e, 1e-13 * e) << p;
    const double em = p == 1e30 ? 1.0 : std::pow(3.0 * n, 1 / p);
    EXPECT_NEAR(norma(m, p), em, 1e-13 * em) << p;
  }
}

TEST(Norma, InfinityAndBeyondGiveTheLargestMagnitude) {
  // Infinity is the norm's own limit, and any p from 1e30 on is it to double
  // precision; the powers of the general form would overflow instead.
  const double inf = std::numeric_limits<double>::infinity();
  const MATRIZ<double> m(2, 2, 0.5, -0.25, 3.0, -7.5);
  for (double p : {1e30, 1e31, 1e300, inf}) {
    EXPECT_EQ(norma(vetor({3, -4}), p), 4.0) << p;
    EXPECT_EQ(norma(vetor({0.5, -0.25}), p), 0.5) << p;
    EXPECT_EQ(norma(m, p), 7.5) << p;
    // An empty vector has no largest magnitude, and the result is 0.
    EXPECT_EQ(norma(VETOR<double>(), p), 0.0) << p;
  }
}

TEST(Norma, EmptyIsZero) {
  for (double p : {1.0, 2.0, 3.0, 1e30}) {
    EXPECT_EQ(norma(VETOR<double>(), p), 0.0) << p;
    EXPECT_EQ(norma(MATRIZ<double>(), p), 0.0) << p;
  }
}

TEST(FuncaoMinMax, SmallestAndLargest) {
  double mn = 0, mx = 0;
  // The minimum -1 appears twice; a repeated extreme is accepted as long as the smallest and
  // largest values differ.
  FuncaoMinMax(vetor({3, -1, 7, 2, -1}), mn, mx);
  EXPECT_EQ(mn, -1.0);
  EXPECT_EQ(mx, 7.0);
  // Values beyond 1e30 are still the extremes.
  FuncaoMinMax(vetor({3e30, 2e30}), mn, mx);
  EXPECT_EQ(mn, 2e30);
  EXPECT_EQ(mx, 3e30);
  FuncaoMinMax(vetor({-2e30, -3e30}), mn, mx);
  EXPECT_EQ(mn, -3e30);
  EXPECT_EQ(mx, -2e30);
}

TEST(NormaFatal, Messages) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // p below 1 is refused, NaN included, and FuncaoMinMax refuses any vector whose smallest and
  // largest values are equal, which includes one element and none.
  expect_fatal({
      {"p 0.5", [] { norma(vetor({3, -4}), 0.5); }, "Erro: p<1.0"},
      {"matrix p 0.5", [] { norma(MATRIZ<double>(1, 1, 2.0), 0.5); }, "Erro: p<1.0"},
      {"p NaN", [nan] { norma(vetor({1}), nan); }, "Erro: p<1.0"},
      {"equal", [] { double a, b; FuncaoMinMax(vetor({2, 2}), a, b); }, "Erro inesperado FuncaoMinMax"},
      {"one", [] { double a, b; FuncaoMinMax(vetor({2}), a, b); }, "Erro inesperado FuncaoMinMax"},
      {"empty", [] { double a, b; FuncaoMinMax(VETOR<double>(), a, b); }, "Erro inesperado FuncaoMinMax"},
      {"huge equal", [] { double a, b; FuncaoMinMax(vetor({5e30, 5e30}), a, b); }, "Erro inesperado FuncaoMinMax"},
  });
}
