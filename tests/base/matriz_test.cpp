// Matrices, points, and the arithmetic between vectors, matrices and points.
#include "base/matriz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "base/algebra.h"
#include "base/ponto.h"
#include "base/vetorcpx.h"
#include "support/files.h"

using namespace imagorix;
using namespace testsupport;

namespace {

// Builds a vector from a brace list, filling indices 0, 1, ... in list order.
VETOR<double> vet(std::initializer_list<double> l) {
  VETOR<double> v(static_cast<int>(l.size()));
  int i = 0;
  for (double x : l) v(i++) = x;
  return v;
}

// The line erro prints for a message with an empty second text.
std::string death(const std::string& msg) { return stderr_line(msg + " "); }

}  // namespace

// Storage is row-major, so (1, 2) of a 2x3 matrix is flat index 1*3 + 2 = 5, and new storage
// starts zeroed.
TEST(Matriz, RowMajorAndEveryAccessChecked) {
  MATRIZ<double> m(2, 3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.data()[k], 0.0);
  m(1, 2) = 7;
  EXPECT_EQ(m.data()[5], 7);
  EXPECT_EQ(m.n(), 6);
  // The four pairs cover row == nl, column == nc and each negative index; every one must end the
  // program.
  for (auto [l, c] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}})
    EXPECT_EXIT(m(l, c), testing::ExitedWithCode(1), death("Erro MATRIZ::operator(l,c) - Indice invalido"));
}

TEST(Matriz, ValuesRowByRowAndTheirCountChecked) {
  // Values fill row by row, so the third lands at (1, 0); three values for a 2x2 matrix are fatal.
  MATRIZ<double> m(2, 2, 1, 2.5, 3, 4);
  EXPECT_EQ(m(0, 1), 2.5);
  EXPECT_EQ(m(1, 0), 3);
  EXPECT_EXIT((MATRIZ<double>(2, 2, 1.0, 2.0, 3.0)), testing::ExitedWithCode(1),
              death("Erro MATRIZ::MATRIZ - Numero de valores != nl*nc"));
}

// Copy construction and assignment copy the elements. resize zeroes the contents even at an
// unchanged size, and negative dimensions leave n() == 0 with a null data pointer. The test
// expects a 100000x100000 request to fail with the allocation message.
TEST(Matriz, CopyIsDeepAndResizeAlwaysStartsAfresh) {
  MATRIZ<int> a(2, 2, 1, 2, 3, 4);
  MATRIZ<int> b(a);
  b(0, 0) = 9;
  EXPECT_EQ(a(0, 0), 1);
  a = b;
  EXPECT_EQ(a(0, 0), 9);
  a.resize(2, 2);
  EXPECT_EQ(a(0, 0), 0);
  a.resize(-2, -3);
  EXPECT_EQ(a.n(), 0);
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EXIT(a.resize(100000, 100000), testing::ExitedWithCode(1), death("Erro MATRIZ::aloca - Falta memoria"));
}

TEST(Ponto, SaturatingConversionAndRounding) {
  const PONTOI4 p(1e10, -1e10, 2.9, -2.9);
  EXPECT_EQ(p, PONTOI4(2147483647, -2147483647 - 1, 2, -2));
  // NaN becomes 0, 2146483646.5 truncates to 2147483646, and -2147483648.0 is exactly INT_MIN and
  // kept.
  EXPECT_EQ(PONTOI3(std::nan(""), 2147483646.5, -2147483648.0), PONTOI3(0, 2147483646, -2147483647 - 1));
  const struct { double x; int r; } casos[] = {
      {2.5, 3}, {-2.5, -2}, {-0.5, 0}, {-0.51, -1}, {1e300, 2147483647}, {-1e300, -2147483647 - 1}};
  for (auto c : casos) EXPECT_EQ(arred(c.x), c.r) << c.x;
  const struct { long long v; int r; } inteiros[] = {
      {0, 0}, {-7, -7}, {2147483647LL, 2147483647}, {2147483648LL, 2147483647},
      {-2147483648LL, -2147483647 - 1}, {-2147483649LL, -2147483647 - 1},
      {9223372036854775807LL, 2147483647}, {-9223372036854775807LL - 1, -2147483647 - 1}};
  for (auto c : inteiros) EXPECT_EQ(satura(c.v), c.r) << c.v;
}

// Indices run 0..2 and anything outside is fatal. Output puts each point in brackets with single
// spaces and no trailing blank; doubles use the default stream format, so 1e20 prints as "1e+20".
TEST(Ponto, IndexAccessAndStreamOutput) {
  PONTO3 p(1, 2.5, -3);
  p(2) = 4;
  EXPECT_EQ(p(2), 4);
  EXPECT_EXIT(p(3), testing::ExitedWithCode(1), death("Indice invalida PONTO3"));
  EXPECT_EXIT(p(-1), testing::ExitedWithCode(1), death("Indice invalida PONTO3"));
  std::ostringstream os;
  os << PONTOI2(3, 4) << PONTO3(1, 2.5, -3) << PONTO2(0.125, 1e20) << PONTOI4(1, 2, 3, 4);
  EXPECT_EQ(os.str(), "[3 4][1 2.5 -3][0.125 1e+20][1 2 3 4]");
}

// + and - work element by element, and a scalar plus a vector adds to each element. Vector times
// vector is the dot product: 1*0.5 + 2*(-1) + 3*4 = 10.5. Two empty vectors give 0.
TEST(Algebra, VectorArithmetic) {
  const VETOR<double> a = vet({1, 2, 3}), b = vet({0.5, -1, 4});
  const VETOR<double> s = a + b, d = a - b, k = 10.0 + a;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s(i), a(i) + b(i));
    EXPECT_EQ(d(i), a(i) - b(i));
    EXPECT_EQ(k(i), 10 + a(i));
  }
  EXPECT_EQ(a * b, 0.5 - 2 + 12);
  EXPECT_EQ(VETOR<double>() * VETOR<double>(), 0.0);
}

// Exact EXPECT_EQ holds only if each product entry is summed over k in ascending order, the same
// order as the loops below. w * a is a row vector times the matrix and has nc = 4 entries.
TEST(Algebra, ProductsAgreeWithTheTextbookSum) {
  // Non-integral entries, so that a different order of summation would show.
  MATRIZ<double> a(3, 4), b(4, 2);
  // The flat data is filled directly, row by row.
  for (int i = 0; i < a.n(); ++i) a.data()[i] = std::sin(i + 1.0) * 1e3;
  for (int i = 0; i < b.n(); ++i) b.data()[i] = std::cos(i + 0.5) / 7;
  const MATRIZ<double> p = a * b;
  ASSERT_EQ(p.nl(), 3);
  ASSERT_EQ(p.nc(), 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a(i, k) * b(k, j);
      EXPECT_EQ(p(i, j), s);
    }
  VETOR<double> v(4), w(3);
  for (int i = 0; i < 4; ++i) v(i) = 1.0 / (i + 3);
  for (int i = 0; i < 3; ++i) w(i) = i - 0.25;
  const VETOR<double> av = a * v, wa = w * a;
  for (int i = 0; i < 3; ++i) {
    double s = 0;
    for (int j = 0; j < 4; ++j) s += a(i, j) * v(j);
    EXPECT_EQ(av(i), s);
  }
  for (int i = 0; i < 4; ++i) {
    double s = 0;
    for (int j = 0; j < 3; ++j) s += w(j) * a(j, i);
    EXPECT_EQ(wa(i), s);
  }
  const MATRIZ<double> t = transposta(a);
  ASSERT_EQ(t.nl(), 4);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(t(j, i), a(i, j));
}

// traco of the 2x2 matrix is 1 + 4 = 5, and of an empty matrix 0. identidade(3) is a double matrix
// with trace 3. In the last product, row 1 of the 2x3 matrix times a column of ones is 4 + 5 + 6 =
// 15.
TEST(Algebra, MatrixSumsScalingIdentityAndTrace) {
  const MATRIZ<int> a(2, 2, 1, 2, 3, 4), b(2, 2, 10, 20, 30, 40);
  const MATRIZ<int> s = a + b, d = b - a, n = -a;
  EXPECT_EQ(s(1, 1), 44);
  EXPECT_EQ(d(0, 1), 18);
  EXPECT_EQ(n(1, 0), -3);
  EXPECT_EQ(traco(a), 5);
  EXPECT_EQ(traco(MATRIZ<double>()), 0.0);
  const MATRIZ<double> i3 = identidade(3), k = 2.5 * i3;
  EXPECT_EQ(traco(i3), 3.0);
  EXPECT_EQ(k(1, 1), 2.5);
  EXPECT_EQ(k(0, 1), 0.0);
  EXPECT_EQ((MATRIZ<int>(2, 3, 1, 2, 3, 4, 5, 6) * MATRIZ<int>(3, 1, 1, 1, 1))(1, 0), 15);
}

// r * p treats the point as a column: (0*1 - 1*2, 1*1 + 0*2) = (-2, 1). p * r treats it as a row:
// (1*0 + 2*1, 1*(-1) + 2*0) = (2, -1). With m, the column rows give 1 - 3, 4 - 6 and 7 - 9; the
// row form gives 1 - 7, 2 - 8 and 3 - 9.
TEST(Algebra, PointsThroughSmallMatrices) {
  const MATRIZ<double> r(2, 2, 0, -1, 1, 0);  // a quarter turn
  EXPECT_EQ(r * PONTO2(1, 2), PONTO2(-2, 1));
  EXPECT_EQ(PONTO2(1, 2) * r, PONTO2(2, -1));
  const MATRIZ<double> m(3, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(m * PONTO3(1, 0, -1), PONTO3(-2, -2, -2));
  EXPECT_EQ(PONTO3(1, 0, -1) * m, PONTO3(-6, -6, -6));
}

// Each mismatch ends the program through erro with the listed message. A product compares the left
// side's columns with the right side's rows, traco needs a square matrix, and a point needs
// exactly a 2x2 or 3x3 matrix.
TEST(Algebra, SizeMismatchesStopBeforeTouchingAnything) {
  const VETOR<double> v2 = vet({1, 2}), v3 = vet({1, 2, 3});
  const MATRIZ<double> m23(2, 3), m22(2, 2), m33(3, 3);
  const struct {
    std::function<void()> f;
    const char* msg;
  } casos[] = {
      {[&] { (void)(v2 + v3); }, "operator+: Os vetores nao tem o mesmo tamanho"},
      {[&] { (void)(v2 - v3); }, "operator-: Os vetores nao tem o mesmo tamanho"},
      {[&] { (void)(v2 * v3); }, "Erro operator*: os vetores nao tem mesmo tamanho"},
      {[&] { (void)(m23 + m22); }, "operator+: As matrizes nao tem o mesmo tamanho"},
      {[&] { (void)(m23 - m22); }, "operator-: As matrizes nao tem o mesmo tamanho"},
      {[&] { (void)(m23 * m23); }, "operator*: Numero de colunas != numero de linhas"},
      {[&] { (void)(m23 * v2); }, "operator*: Numero de colunas != numero de linhas"},
      {[&] { (void)(v3 * m23); }, "operator*: Numero de elementos != numero de linhas"},
      {[&] { (void)traco(m23); }, "Erro: Matriz nao-quadrada"},
      {[&] { (void)(m22 * PONTO3()); }, "PONTO3 operator*: Matriz deve ser 3x3"},
      {[&] { (void)(PONTO3() * m23); }, "PONTO3 operator*: Matriz deve ser 3x3"},
      {[&] { (void)(m33 * PONTO2()); }, "PONTO2 operator*: Matriz deve ser 2x2"},
      {[&] { (void)(PONTO2() * m23); }, "PONTO2 operator*: Matriz deve ser 2x2"},
      {[&] { (void)(VETOR<CPXD>(2) * VETOR<CPXD>(3)); }, "Erro VETOR<CPXD> operator*: tamanhos diferentes"},
  };
  // death appends the blank erro prints before its empty second text.
  for (const auto& c : casos) EXPECT_EXIT(c.f(), testing::ExitedWithCode(1), death(c.msg)) << c.msg;
}

// modulo must neither overflow for parts near 1e300 nor underflow for parts near 1e-300, as the
// exact and near-exact checks show. fase is compared exactly with atan2(imag, real).
TEST(VetorCpx, ModulusPhaseAndParts) {
  VETOR<CPXD> v(4);
  v(0) = CPXD(3, 4);
  v(1) = CPXD(0, 0);
  v(2) = CPXD(1e300, 1e300);   // squaring the parts would overflow
  v(3) = CPXD(-1e-300, 0);     // and these would underflow
  const VETOR<double> m = modulo(v), f = fase(v), re = parte_real(v), im = parte_imag(v);
  EXPECT_EQ(m(0), 5);
  EXPECT_EQ(m(1), 0);
  EXPECT_DOUBLE_EQ(m(2), std::sqrt(2.0) * 1e300);
  EXPECT_EQ(m(3), 1e-300);
  EXPECT_EQ(f(0), std::atan2(4.0, 3.0));
  EXPECT_EQ(f(3), std::atan2(0.0, -1e-300));
  EXPECT_EQ(re(2), 1e300);
  EXPECT_EQ(im(0), 4);
  EXPECT_EQ(conjugado(v)(0), CPXD(3, -4));
}

// parapolar rewrites v in place as (modulus, phase) in the real and imaginary parts, and returns
// the same values. depolar converts back in place within 1e-15. The vector product is
// element-wise: (1+2i)(3-i) = 3 + 5i + 2 = 5+5i, and i*i = -1.
TEST(VetorCpx, PolarFormsChangeTheirArgumentAndRoundTrip) {
  VETOR<CPXD> v(3);
  v(0) = CPXD(3, 4);
  v(1) = CPXD(-2, 0);
  v(2) = CPXD(0, -0.5);
  const VETOR<CPXD> orig(v);
  const VETOR<CPXD> p = parapolar(v);
  EXPECT_EQ(v(0), CPXD(5, std::atan2(4.0, 3.0)));
  EXPECT_EQ(p(1), v(1));
  depolar(v);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v(i).real(), orig(i).real(), 1e-15);
    EXPECT_NEAR(v(i).imag(), orig(i).imag(), 1e-15);
  }
  VETOR<CPXD> a(2), b(2);
  a(0) = CPXD(1, 2); a(1) = CPXD(0, 1);
  b(0) = CPXD(3, -1); b(1) = CPXD(0, 1);
  const VETOR<CPXD> c = a * b;
  EXPECT_EQ(c(0), CPXD(5, 5));
  EXPECT_EQ(c(1), CPXD(-1, 0));
}
