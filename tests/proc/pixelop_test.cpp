// Pixelwise operators: sizes and messages, elements, backgrounds, scalar and
// one-image operations, comparisons and summaries.
#include "proc/pixelop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace imagorix;

namespace {

// Fills every pixel, then the background, from one mt19937 stream of uniform draws in [-4, 4), so
// a given seed always rebuilds the same image and two seeds give independent operands.
IMGFLT real_aleatoria(int nl, int nc, unsigned semente) {
  std::mt19937 g(semente);
  std::uniform_real_distribution<float> u(-4.0f, 4.0f);
  IMGFLT a(nl, nc);
  for (int k = 0; k < a.n(); ++k) a.data()[k] = u(g);
  a.fundo() = u(g);
  return a;
}

// Takes the image by value and returns it with background f, so a const image with a chosen
// background can be built in one expression.
template <class P>
IMG<P> com_fundo(IMG<P> a, P f) {
  a.fundo() = f;
  return a;
}

// Two operands of the same pixel count but transposed sizes.
struct RECUSA {
  // Operator name as a regex fragment that is spliced into the expected message, so +, * and | are
  // escaped here.
  std::string mensagem;
  // Applies the operator to the mismatched pair; its result is cast to void because only the exit
  // matters.
  std::function<void()> f;
};

}  // namespace

// Every pair holds 12 pixels (3x4 against 4x3), so the refusal must come from comparing rows and
// columns, not the pixel count.
TEST(Pixelop, TwoImageOperatorsRefuseDifferentSizes) {
  const IMGFLT f1(3, 4), f2(4, 3);
  const IMGDBL d1(3, 4), d2(4, 3);
  const IMGCPX c1(3, 4), c2(4, 3);
  const IMGGRY g1(3, 4), g2(4, 3);
  const IMGCOR r1(3, 4), r2(4, 3);
  const IMGBIN b1(3, 4), b2(4, 3);
  const RECUSA casos[] = {
      {"IMGFLT::operator\\+", [&] { (void)(f1 + f2); }},
      {"IMGFLT::operator-", [&] { (void)(f1 - f2); }},
      {"IMGFLT::operator\\*", [&] { (void)(f1 * f2); }},
      {"IMGFLT::operator/", [&] { (void)(f1 / f2); }},
      {"IMGFLT::operator&&", [&] { (void)(f1 && f2); }},
      {"IMGFLT::operator\\|\\|", [&] { (void)(f1 || f2); }},
      {"IMGDBL::operator\\+", [&] { (void)(d1 + d2); }},
      {"IMGDBL::operator-", [&] { (void)(d1 - d2); }},
      {"IMGDBL::operator\\*", [&] { (void)(d1 * d2); }},
      {"IMGDBL::operator/", [&] { (void)(d1 / d2); }},
      {"IMGCPX::operator\\+", [&] { (void)(c1 + c2); }},
      {"IMGCPX::operator-", [&] { (void)(c1 - c2); }},
      {"IMGCPX::operator\\*", [&] { (void)(c1 * c2); }},
      {"IMGCPX::operator/", [&] { (void)(c1 / c2); }},
      {"IMGGRY::add", [&] { (void)add(g1, g2); }},
      {"IMGGRY::sub", [&] { (void)sub(g1, g2); }},
      {"IMGGRY::operator&&", [&] { (void)(g1 && g2); }},
      {"IMGGRY::operator\\|\\|", [&] { (void)(g1 || g2); }},
      {"IMGCOR::operator&&", [&] { (void)(r1 && r2); }},
      {"IMGCOR::operator\\|\\|", [&] { (void)(r1 || r2); }},
      {"IMGBIN::operator\\^", [&] { (void)(b1 ^ b2); }},
      {"IMGBIN::operator&&", [&] { (void)(b1 && b2); }},
      {"IMGBIN::operator\\|\\|", [&] { (void)(b1 || b2); }},
  };
  for (const RECUSA& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // The death test runs in a child process; the regex is anchored at both ends, so the whole
    // stderr must be exactly this line, including the space before the newline.
    EXPECT_EXIT(c.f(), testing::ExitedWithCode(1),
                "^Erro " + c.mensagem + " - As imagens nao tem o mesmo tamanho \n$");
  }
  // Rows alone differing is enough.
  EXPECT_EXIT((void)(IMGFLT(3, 4) + IMGFLT(2, 4)), testing::ExitedWithCode(1), "^Erro IMGFLT::operator\\+ ");
}

// Each reference computes in long double and rounds once to float, so an exact EXPECT_EQ holds
// only if the operator rounds once; && is a pixelwise minimum and || a pixelwise maximum.
TEST(Pixelop, RealOperatorsActOnEveryPixelAndTheBackground) {
  IMGFLT a = real_aleatoria(3, 5, 1), b = real_aleatoria(3, 5, 2);
  a.lc() = 0;  // the result's centre is a fresh image's, not the operand's
  b.data()[4] = 0.0f;  // a division by zero is no error
  struct CASO {
    const char* nome;
    std::function<IMGFLT(const IMGFLT&, const IMGFLT&)> op;
    std::function<float(float, float)> ref;
  };
  const CASO casos[] = {
      {"+", [](auto& x, auto& y) { return x + y; }, [](float x, float y) { return float((long double)x + y); }},
      {"-", [](auto& x, auto& y) { return x - y; }, [](float x, float y) { return float((long double)x - y); }},
      {"*", [](auto& x, auto& y) { return x * y; }, [](float x, float y) { return float((long double)x * y); }},
      {"/", [](auto& x, auto& y) { return x / y; }, [](float x, float y) { return float((long double)x / y); }},
      {"&&", [](auto& x, auto& y) { return x && y; }, [](float x, float y) { return std::min(x, y); }},
      {"||", [](auto& x, auto& y) { return x || y; }, [](float x, float y) { return std::max(x, y); }},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nome);
    const IMGFLT r = c.op(a, b);
    ASSERT_EQ(r.nl(), 3);
    ASSERT_EQ(r.nc(), 5);
    // 1 is the centre of a fresh 3-row image, and the operand's 0 must not leak into the result.
    EXPECT_EQ(r.lc(), 1);
    for (int k = 0; k < r.n(); ++k) EXPECT_EQ(r.data()[k], c.ref(a.data()[k], b.data()[k])) << k;
    // The background is combined by the same rule as the pixels, e.g. a.fundo() + b.fundo() for +.
    EXPECT_EQ(r.fundo(), c.ref(a.fundo(), b.fundo()));
  }
  // The result may be inf or NaN depending on a's pixel, so either is accepted.
  EXPECT_TRUE(std::isinf((a / b).data()[4]) || std::isnan((a / b).data()[4]));

  // The double images are built from the float ones, and their operators are checked against plain
  // double arithmetic.
  const IMGDBL da(a), db(b);
  EXPECT_EQ((da + db).data()[3], da.data()[3] + db.data()[3]);
  EXPECT_EQ((da - db).fundo(), da.fundo() - db.fundo());
  EXPECT_EQ((da * db).data()[7], da.data()[7] * db.data()[7]);
  EXPECT_EQ((da / db).fundo(), da.fundo() / db.fundo());
}

TEST(Pixelop, ComplexProductAndQuotientAreThoseOfComplexFloats) {
  // The initialiser lists alternate real and imaginary parts: a holds (1,2), (-3,0.5) and
  // (1e30,1e30), and b's pixel 1 is (0,0).
  IMGCPX a(1, 3, {1, 2, -3, 0.5, 1e30, 1e30}), b(1, 3, {0.5, -1, 0, 0, 2, 3});
  a.fundo() = CPXF(1, 1);
  b.fundo() = CPXF(0, 2);
  for (int k = 0; k < 3; ++k) {
    const CPXF x = a.data()[k], y = b.data()[k];
    EXPECT_EQ((a + b).data()[k], x + y);
    EXPECT_EQ((a - b).data()[k], x - y);
    EXPECT_EQ((a * b).data()[k], x * y);
    // A zero divisor gives infinities rather than NaN.
    const CPXF q = (a / b).data()[k], e = x / y;
    // Quotients are equal, or both have infinite real parts, as they do for the zero divisor of
    // pixel 1.
    EXPECT_TRUE(q == e || (std::isinf(q.real()) && std::isinf(e.real()))) << k;
  }
  EXPECT_TRUE(std::isinf((a / b).data()[1].real()));
  // (1+i)(2i) = 2i + 2i² = -2 + 2i.
  EXPECT_EQ((a * b).fundo(), CPXF(-2, 2));
  EXPECT_EQ((a / b).fundo(), CPXF(1, 1) / CPXF(0, 2));

  // A real scalar shifts only the real part, e.g. (1,2) + 2 = (3,2); multiplying by i gives
  // (1,2)·i = (-2,1).
  const IMGCPX s = 2.0f + a, m = 2.0f * a, c = CPXF(0, 1) * a;
  EXPECT_EQ(s.data()[0], CPXF(3, 2));
  EXPECT_EQ(s.fundo(), CPXF(3, 1));
  EXPECT_EQ(m.data()[1], CPXF(-6, 1));
  EXPECT_EQ(m.fundo(), CPXF(2, 2));
  EXPECT_EQ(c.data()[0], CPXF(-2, 1));
  EXPECT_EQ(c.fundo(), CPXF(-1, 1));
}

// add and sub clamp to [0,255]: 200+100 = 300 gives 255, 0-7 gives 0, and the backgrounds 250 and
// 10 give 255 and 240.
TEST(Pixelop, GreyOperatorsSaturate) {
  const IMGGRY a = com_fundo<BYTE>(IMGGRY(1, 4, {200, 100, 0, 128}), 250);
  const IMGGRY b = com_fundo<BYTE>(IMGGRY(1, 4, {100, 200, 7, 128}), 10);
  const IMGGRY s = add(a, b), d = sub(a, b);
  EXPECT_EQ(s, IMGGRY(1, 4, {255, 255, 7, 255}));
  EXPECT_EQ(s.fundo(), 255);
  EXPECT_EQ(d, IMGGRY(1, 4, {100, 0, 0, 0}));
  EXPECT_EQ(d.fundo(), 240);
  EXPECT_EQ(a && b, IMGGRY(1, 4, {100, 100, 0, 128}));
  EXPECT_EQ((a && b).fundo(), 10);
  EXPECT_EQ(a || b, IMGGRY(1, 4, {200, 200, 7, 128}));
  EXPECT_EQ((a || b).fundo(), 250);

  // Every pixel plus -300 is below zero, so all clamp to 0; with +60, 200 becomes 255 while 128
  // becomes 188.
  EXPECT_EQ(-300 + a, IMGGRY(1, 4, 0));
  EXPECT_EQ((-300 + a).fundo(), 0);
  EXPECT_EQ(a + 60, IMGGRY(1, 4, {255, 160, 60, 188}));
  EXPECT_EQ((a + 60).fundo(), 255);
  // 2147483647 + 200 would overflow an int sum, yet the result must still clamp to 255.
  EXPECT_EQ((a + 2147483647), IMGGRY(1, 4, 255));  // no int overflow
  // The complement is 255 - x: 200 gives 55, and the background 250 gives 5.
  const IMGGRY c = complemento(a);
  EXPECT_EQ(c, IMGGRY(1, 4, {55, 155, 255, 127}));
  EXPECT_EQ(c.fundo(), 5);
}

TEST(Pixelop, ColourOperatorsWorkPerChannel) {
  // Each COR is three bytes, so the six-value list makes two pixels; min and max act on each
  // channel, e.g. (10,200,30) && (20,100,30) = (10,100,30).
  IMGCOR a(1, 2, {10, 200, 30, 0, 0, 255}), b(1, 2, {20, 100, 30, 255, 1, 0});
  a.fundo() = COR{1, 9, 5};
  b.fundo() = COR{2, 3, 5};
  EXPECT_EQ((a && b).data()[0], (COR{10, 100, 30}));
  EXPECT_EQ((a && b).data()[1], (COR{0, 0, 0}));
  EXPECT_EQ((a && b).fundo(), (COR{1, 3, 5}));
  EXPECT_EQ((a || b).data()[1], (COR{255, 1, 255}));
  EXPECT_EQ((a || b).fundo(), (COR{2, 9, 5}));
}

TEST(Pixelop, BinaryOperatorsCombineBits) {
  // 40 columns: two words per row, so the second word's bits count too.
  IMGBIN a(3, 40), b(3, 40);
  std::mt19937 g(7);
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 40; ++c) {
      // Each bit is the low bit of one mt19937 draw, alternating between a and b, so both images
      // are mixed without a pattern.
      a.set(l, c, g() & 1);
      b.set(l, c, g() & 1);
    }
  b.fundo() = 0;
  const IMGBIN x = a ^ b, e = a && b, o = a || b;
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 40; ++c) {
      EXPECT_EQ(x.get(l, c), a.get(l, c) != b.get(l, c));
      EXPECT_EQ(e.get(l, c), a.get(l, c) && b.get(l, c));
      EXPECT_EQ(o.get(l, c), a.get(l, c) || b.get(l, c));
    }
  // Only the low bit of the background is checked. As b's background is 0, x and o carry a's
  // background, so expecting 1 relies on a fresh IMGBIN having that bit set.
  EXPECT_EQ(x.fundo() & 1u, 1u);
  EXPECT_EQ(e.fundo() & 1u, 0u);
  EXPECT_EQ(o.fundo() & 1u, 1u);
  // XOR of an image with itself must clear every pixel and the background bit.
  const IMGBIN z = a ^ a;
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 40; ++c) EXPECT_FALSE(z.get(l, c));
  EXPECT_EQ(z.fundo() & 1u, 0u);
}

TEST(Pixelop, RealScalarOperationsRoundOnceToFloat) {
  const IMGFLT a = real_aleatoria(4, 6, 3);
  // 0.5 is a float; 0.1 and 1e-9 are not, and must still round only once.
  for (double x : {0.5, 0.1, 1e-9, -3.3}) {
    SCOPED_TRACE(x);
    const IMGFLT s = x + a, p = a * x;
    for (int k = 0; k < a.n(); ++k) {
      EXPECT_EQ(s.data()[k], float((long double)x + a.data()[k]));
      EXPECT_EQ(p.data()[k], float((long double)x * a.data()[k]));
    }
    EXPECT_EQ(s.fundo(), float((long double)x + a.fundo()));
    EXPECT_EQ(p.fundo(), float((long double)x * a.fundo()));
  }
  // Negation, 1 - x and squaring are exact or single float operations, so plain float expressions
  // serve as references.
  const IMGFLT n = -a, c = complemento(a), q = quadrado(a);
  for (int k = 0; k < a.n(); ++k) {
    EXPECT_EQ(n.data()[k], -a.data()[k]);
    EXPECT_EQ(c.data()[k], 1.0f - a.data()[k]);
    EXPECT_EQ(q.data()[k], a.data()[k] * a.data()[k]);
  }
  EXPECT_EQ(n.fundo(), -a.fundo());
  EXPECT_EQ(c.fundo(), 1.0f - a.fundo());
  EXPECT_EQ(q.fundo(), a.fundo() * a.fundo());

  // The same checks for IMGDBL, against ordinary double arithmetic.
  const IMGDBL d(a);
  EXPECT_EQ((0.1 + d).data()[5], 0.1 + d.data()[5]);
  EXPECT_EQ((d * 3.0).fundo(), 3.0 * d.fundo());
  EXPECT_EQ((-d).data()[2], -d.data()[2]);
  EXPECT_EQ(complemento(d).fundo(), 1.0 - d.fundo());
  EXPECT_EQ(abs(d).data()[1], std::fabs(d.data()[1]));
}

TEST(Pixelop, OperationsOnACopyKeepBackgroundAndCentre) {
  IMGFLT a(2, 3, {-1.5, 2, -0.25, 4, 0, 1});
  a.fundo() = -7;
  a.lc() = 0;
  a.cc() = 2;
  // tiramedia subtracts the mean of the pixels alone: (-1.5+2-0.25+4+0+1)/6 = 0.875, so -1.5
  // becomes -2.375; the background -7 is left out of the mean.
  const IMGFLT m = abs(a), z = semnegativos(a), t = tiramedia(a);
  EXPECT_EQ(m, IMGFLT(2, 3, {1.5, 2, 0.25, 4, 0, 1}));
  EXPECT_EQ(z, IMGFLT(2, 3, {0, 2, 0, 4, 0, 1}));
  EXPECT_EQ(t, IMGFLT(2, 3, {-2.375, 1.125, -1.125, 3.125, -0.875, 0.125}));
  // Unlike the two-image operators, these results keep the operand's background and centre.
  for (const IMGFLT* r : {&m, &z, &t}) {
    EXPECT_EQ(r->fundo(), -7.0f);
    EXPECT_EQ(r->lc(), 0);
    EXPECT_EQ(r->cc(), 2);
  }
  EXPECT_EQ(a.data()[0], -1.5f);  // the operand itself is untouched
}

TEST(Pixelop, RescaleToUnitRange) {
  IMGFLT a(1, 4, {2, 4, 3, 6});
  a.fundo() = 9;
  a.cc() = 0;
  // Maps x to (x-min)/(max-min) with min 2 and max 6, so 3 gives 0.25; the background becomes 0
  // and cc becomes 1 rather than the operand's 0.
  const IMGFLT r = normaliza01(a);
  EXPECT_EQ(r, IMGFLT(1, 4, {0, 0.5, 0.25, 1}));
  EXPECT_EQ(r.fundo(), 0.0f);
  EXPECT_EQ(r.cc(), 1);
  // A constant image comes back as it was, background and centre included.
  IMGFLT c(2, 2, 0.75f);
  c.fundo() = 3;
  c.cc() = 1;
  const IMGFLT rc = normaliza01(c);
  EXPECT_EQ(rc, c);
  EXPECT_EQ(rc.fundo(), 3.0f);
  EXPECT_EQ(rc.cc(), 1);
}

TEST(Pixelop, ComparisonsNeedTheSameSizes) {
  // a and b have equal pixels and equal counts but transposed sizes; c is larger by one
  // everywhere.
  const IMGGRY a(3, 4, 5), b(4, 3, 5), c(3, 4, 6);
  EXPECT_TRUE(a == IMGGRY(3, 4, 5));
  EXPECT_FALSE(a != IMGGRY(3, 4, 5));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == c);
  // < holds only when every pixel is strictly smaller and the sizes match.
  EXPECT_TRUE(a < c);
  EXPECT_FALSE(c < a);
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(a < IMGGRY(4, 3, 6));
  IMGGRY d = c;
  // Index 11 is the last of the 12 pixels, now equal to a's 5.
  d.data()[11] = 5;  // one pixel not smaller is enough
  EXPECT_FALSE(a < d);

  IMGFLT f(2, 2, 1.0f), g(2, 2, 1.0f);
  EXPECT_TRUE(f == g);
  // Pixels are compared with float ==, so a shared NaN makes even f == f false.
  f.data()[3] = std::numeric_limits<float>::quiet_NaN();
  g.data()[3] = f.data()[3];
  EXPECT_FALSE(f == g);
  EXPECT_TRUE(f != g);
  EXPECT_FALSE(f == f);
}

TEST(Pixelop, Summaries) {
  // On an empty IMGSHT, maximo gives -32768, the lowest short.
  EXPECT_EQ(maximo(IMGSHT(2, 2, {-5, 300, -32768, 7})), 300);
  EXPECT_EQ(maximo(IMGSHT(0, 0)), -32768);
  const IMGFLT a(2, 2, {0.5, -2, 3, 1});
  EXPECT_EQ(minimo(a), -2.0);
  EXPECT_EQ(maximo(a), 3.0);
  // Values beyond +-1e30 are extremes like any other; an empty image has
  // none, and a NaN is no extreme.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct EXTREMOS {
    IMGFLT img;
    double min, max;
  };
  // For an empty float image, minimo is +infinity and maximo is -infinity as doubles; NaN pixels
  // are skipped, so {nan, 7e35, nan} gives 7e35 for both.
  const EXTREMOS casos[] = {
      {IMGFLT(1, 2, {3e30f, 2e30f}), 2e30f, 3e30f},
      {IMGFLT(1, 2, {-2e30f, -3e30f}), -3e30f, -2e30f},
      {IMGFLT(2, 1, {-inf, 5}), -inf, 5},
      {IMGFLT(1, 3, {nan, 7e35f, nan}), 7e35f, 7e35f},
      {IMGFLT(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
  };
  for (const EXTREMOS& c : casos) {
    // The pixel count is printed on failure to tell the cases apart.
    EXPECT_EQ(minimo(c.img), c.min) << c.img.n();
    EXPECT_EQ(maximo(c.img), c.max) << c.img.n();
  }
  // Rescaling takes them as its ends (2^100 is about 1.27e30).
  EXPECT_EQ(normaliza01(IMGFLT(1, 3, {0x1p100f, 0x1p101f, 0x1.8p100f})), IMGFLT(1, 3, {0, 1, 0.5}));
  // (0.5 - 2 + 3 + 1) / 4 = 0.625.
  EXPECT_EQ(media(a), 0.625);
  EXPECT_EQ(media(IMGDBL(1, 3, {1, 2, 4})), 7.0 / 3.0);
  // Summed in extended precision: a float or double running sum would lose
  // the small terms next to 2^24 (2^53).
  IMGFLT big(1, 3, {16777216, 1, 1});
  // A float sum of 16777216 + 1 + 1 would stay at 16777216; the exact mean is 16777218/3.
  EXPECT_EQ(media(big), (16777216.0 + 2) / 3);
  IMGDBL bigd(1, 3, {9007199254740992.0, 1, 1});
  EXPECT_EQ(media(bigd), static_cast<double>((9007199254740992.0L + 2) / 3));
}
