// The image classes: sizes, access modes, copies and every conversion
// between classes; IMGYUV.
#include "image/img.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include <vector>

#include "image/imgbin.h"
#include "image/imgyuv.h"

using namespace imagorix;

namespace {

// Copies every pixel in storage order so whole images compare as vectors; an image without storage
// gives an empty vector.
template <class P>
std::vector<P> pixels(const IMG<P>& im) {
  // The null check matters because a size such as -4x3 has n() of -12 and no storage, so the range
  // must collapse to empty instead of using that count.
  return std::vector<P>(im.data(), im.data() + (im.data() ? im.n() : 0));
}

// Converts src into To through the constructor and through an assignment to
// an image of another size, checks both give `want`, and returns the
// constructed image for further checks.
template <class To, class From>
To converte(const From& src, const std::vector<typename To::pixel>& want) {
  To a(src);
  // The 2x5 target differs in size from every source passed in, so the assignment must take the
  // source's rows and columns.
  To b(2, 5);
  b = src;
  EXPECT_EQ(pixels(a), want);
  EXPECT_EQ(pixels(b), want);
  EXPECT_EQ(b.nl(), src.nl());
  EXPECT_EQ(b.nc(), src.nc());
  return a;
}

}  // namespace

TEST(Img, PixelTypesAndSizes) {
  EXPECT_EQ(sizeof(COR), 3u);
  // The expected centres are (size - 1) / 2 truncated toward zero: 4x7 gives row 1 and column 3,
  // and -4 gives -5 / 2 = -2. Storage exists only when both sides are positive.
  struct Caso { int nl, nc, n, lc, cc; bool storage; };
  const Caso casos[] = {
      {0, 0, 0, 0, 0, false},
      {4, 7, 28, 1, 3, true},
      {1, 1, 1, 0, 0, true},
      {-4, 3, -12, -2, 1, false},
      {3, -1, -3, 1, -1, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.nl << "x" << k.nc);
    const IMGSHT s(k.nl, k.nc);
    EXPECT_EQ(s.nl(), k.nl);
    EXPECT_EQ(s.nc(), k.nc);
    EXPECT_EQ(s.n(), k.n);
    EXPECT_EQ(s.lc(), k.lc);
    EXPECT_EQ(s.cc(), k.cc);
    EXPECT_EQ(s.data() != nullptr, k.storage);
  }
  const IMGCOR c(2, 3);
  // Rows lie back to back: three 3-byte pixels put row 1 nine bytes after row 0, with no padding.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(c.row(1)) - reinterpret_cast<const BYTE*>(c.data()), 9);
  EXPECT_EQ(c.fundo(), (COR{0, 0, 0}));
  const IMGCPX z(2, 2);
  EXPECT_EQ(pixels(z), std::vector<CPXF>(4, CPXF(0, 0)));
}

TEST(Img, ValueAndListConstructors) {
  // The packed value puts its lowest byte in r, so 0x030201 becomes r 1, g 2, b 3.
  const IMGCOR c(1, 2, 0x030201);
  EXPECT_EQ(pixels(c), std::vector<COR>(2, COR{1, 2, 3}));
  EXPECT_EQ(c.fundo(), (COR{0, 0, 0}));
  const IMGCPX z(2, 1, 1.5f, -2.0f);
  EXPECT_EQ(pixels(z), std::vector<CPXF>(2, CPXF(1.5f, -2.0f)));
  const IMGGRY g(2, 2, 200);
  EXPECT_EQ(pixels(g), std::vector<BYTE>(4, 200));
  EXPECT_EQ(g.fundo(), 0);

  // The lists hold one number per channel, three per colour pixel and two (real, imaginary) per
  // complex one, in row-major order.
  const IMGCOR cl(1, 2, {10, 20, 30, 40, 50, 60});
  EXPECT_EQ(pixels(cl), (std::vector<COR>{{10, 20, 30}, {40, 50, 60}}));
  const IMGCPX zl(1, 2, {1, 2, 3.5, -4});
  EXPECT_EQ(pixels(zl), (std::vector<CPXF>{{1, 2}, {3.5f, -4}}));
  const IMGSHT sl(2, 1, {-300, 32767});
  EXPECT_EQ(sl(0, 0), -300);
  EXPECT_EQ(sl(1, 0), 32767);
  const IMGDBL dl(1, 2, {0.1, 2});
  EXPECT_EQ(dl(0, 0), 0.1);

  // A 1x2 colour image needs six values, so five end the process with code 1.
  EXPECT_EXIT(IMGCOR(1, 2, {1, 2, 3, 4, 5}), testing::ExitedWithCode(1),
              "^Erro IMGCOR::IMGCOR - Numero de valores invalido \n$");
  EXPECT_EXIT(IMGFLT(2, 2, {1.0, 2.0}), testing::ExitedWithCode(1),
              "^Erro IMGFLT::IMGFLT - Numero de valores invalido \n$");
}

TEST(Img, SizesThatOverflowEndWithTheAllocationMessage) {
  const auto codigo = testing::ExitedWithCode(1);
  // Each size here has a pixel count beyond int: 65536 squared is 2^32, and INT_MIN squared or
  // 70000 by -70000 is too large in magnitude.
  EXPECT_EXIT(IMGGRY(65536, 65536), codigo, "^Erro IMGGRY::aloca - Falta memoria \n$");
  EXPECT_EXIT(IMGCOR(70000, -70000), codigo, "^Erro IMGCOR::aloca - Falta memoria \n$");
  EXPECT_EXIT(IMGSHT(INT_MAX, 2), codigo, "^Erro IMGSHT::aloca - Falta memoria \n$");
  EXPECT_EXIT(IMGFLT(INT_MIN, INT_MIN), codigo, "^Erro IMGFLT::aloca - Falta memoria \n$");
  // 46341 squared is 2,147,488,281, just over INT_MAX of 2,147,483,647.
  EXPECT_EXIT(IMGDBL(46341, 46341), codigo, "^Erro IMGDBL::aloca - Falta memoria \n$");
  IMGCPX z(2, 2);
  // 65536 by 32768 is 2^31, one more than INT_MAX.
  EXPECT_EXIT(z.resize(1 << 16, 1 << 15), codigo, "^Erro IMGCPX::aloca - Falta memoria \n$");
}

// The one test of a pixel count every class and reader applies: at the
// edges of int, with negative sizes, and with the unsigned sizes of a file
// header, whose product would overflow a long long.
TEST(Img, PixelCountsThatFitAnInt) {
  // 46340 x 46341 = 2,147,441,940 fits, and so does 65535 x 32768 = 2,147,450,880. INT_MIN x -1 is
  // 2^31 and does not fit. A side above INT_MAX fails even when the other side is 0.
  const struct {
    long long nl, nc;
    bool cabe;
  } casos[] = {
      {0, 0, true},           {46340, 46341, true},    {46341, 46341, false}, {INT_MAX, 1, true},
      {1, INT_MAX + 1LL, false}, {INT_MIN, 1, true},   {INT_MIN, -1, false},  {-46341, 46341, false},
      {0, INT_MAX + 1LL, false}, {4294967295LL, 4294967295LL, false},         {65536, 32768, false},
      {65535, 32768, true}};
  for (const auto& c : casos) EXPECT_EQ(detail::pixels_cabem(c.nl, c.nc), c.cabe) << c.nl << " x " << c.nc;
}

TEST(Img, AccessModes) {
  // Pixel (l, c) holds 10l + c, so each expected value reads back as its row and column digits.
  // The background is 200 and the centre is (4, 4).
  IMGGRY g(10, 10);
  for (int l = 0; l < 10; ++l)
    for (int c = 0; c < 10; ++c) g(l, c) = static_cast<BYTE>(10 * l + c);
  g.fundo() = 200;
  ASSERT_EQ(g.lc(), 4);
  ASSERT_EQ(g.cc(), 4);

  // The capital modes take the column first and count rows up from the bottom: 'N' (3, 9) reads
  // row 0, column 3. 'X' and 'C' start from the centre, so (1, 1) reads row 3, column 5 = 35.
  // Outside the image, 'X' moves to the edge and 'C' gives the background.
  struct Caso { int l, c; char modo; int want; };
  // 'x' moves an outside index to the nearest edge, so (-5, 100) reads 9. 'r' wraps, so (23, 10)
  // reads (3, 0) = 30. 'c' adds the centre, so (1, -4) reads (5, 0) = 50. 's' adds the centre and
  // then wraps, so (6, 0) reads (0, 4) = 4.
  const Caso casos[] = {
      {3, 7, 'n', 37}, {10, 0, 'n', 200}, {-1, 5, 0, 200},
      {-5, 100, 'x', 9}, {12, -3, 1, 90},
      {2, 3, 'e', 23}, {9, 9, 2, 99},
      {-1, -1, 'r', 99}, {23, 10, 3, 30}, {INT_MIN, INT_MIN, 'r', 22},
      {1, -4, 'c', 50}, {6, 0, 4, 200}, {INT_MAX, INT_MAX, 'c', 200},
      {6, 0, 's', 4}, {-5, -5, 5, 99},
      {0, 0, 'N', 90}, {3, 9, 10, 3}, {0, 10, 'N', 200}, {0, INT_MIN, 'N', 200},
      {1, 1, 'X', 35}, {100, -100, 11, 99}, {INT_MIN, INT_MAX, 'X', 0},
      {1, 1, 'C', 35}, {0, 5, 14, 200}, {-4, -5, 'C', 90},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << "(" << k.l << ", " << k.c << ", " << int(k.modo) << ")");
    EXPECT_EQ(g(k.l, k.c, k.modo), k.want);
    const IMGGRY& cg = g;
    EXPECT_EQ(cg(k.l, k.c, k.modo), k.want);
  }

  // A store outside changes the background and no pixel.
  const IMGGRY antes(g);
  // Both stores fall outside, so each replaces the background. 'C' at (0, 5) is row 4 - 5 = -1.
  g(10, 0) = 7;
  g(0, 5, 'C') = 8;  // row -1
  EXPECT_EQ(g.fundo(), 8);
  EXPECT_EQ(pixels(g), pixels(antes));
  // Under 'N', (0, 0) is the bottom-left pixel, row 9 column 0.
  g(0, 0, 'N') = 250;
  EXPECT_EQ(g(9, 0), 250);

  // The modes that always find a pixel have none in an empty image.
  IMGFLT vazia;
  vazia.fundo() = 0.25f;
  // With no pixels there is no edge to move to or wrap onto, so these modes return the background.
  for (char m : {'x', 'r', 's', 'X', 'n'}) EXPECT_EQ(vazia(0, 0, m), 0.25f) << m;

  EXPECT_EXIT(g(10, 0, 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  EXPECT_EXIT(vazia(0, 0, 'e'), testing::ExitedWithCode(1), "^Indice invalido \n$");
  EXPECT_EXIT(g(0, 0, 'E'), testing::ExitedWithCode(1), "^Erro: Modo de acesso invalido \n$");
  // 12 is refused like an unknown letter.
  EXPECT_EXIT(g(0, 0, 12), testing::ExitedWithCode(1), "^Erro: Modo de acesso invalido \n$");
}

TEST(Img, CopyAssignmentAndResize) {
  IMGCOR a(2, 3, 0x102030);
  a(1, 2) = COR{1, 2, 3};
  a.fundo() = COR{9, 9, 9};
  // A centre outside the image is kept as given, so copies must carry it unchanged.
  a.lc() = -1;
  a.cc() = 5;

  IMGCOR b(a);
  b(0, 0) = COR{0, 0, 0};
  // The copy is deep. Here 0x102030 unpacks to r 0x30, g 0x20, b 0x10.
  EXPECT_EQ(a(0, 0), (COR{0x30, 0x20, 0x10}));
  EXPECT_EQ(b(1, 2), (COR{1, 2, 3}));
  EXPECT_EQ(b.fundo(), (COR{9, 9, 9}));
  EXPECT_EQ(b.lc(), -1);
  EXPECT_EQ(b.cc(), 5);

  IMGCOR c(2, 3);
  const COR* bloco = c.data();
  c = a;
  EXPECT_EQ(c.data(), bloco);  // same size: storage reused
  EXPECT_EQ(pixels(c), pixels(a));
  EXPECT_EQ(c.cc(), 5);
  EXPECT_EQ(c.fundo(), (COR{9, 9, 9}));

  IMGCOR& mesmo = c;
  c = mesmo;
  EXPECT_EQ(pixels(c), pixels(a));
  EXPECT_EQ(c.lc(), -1);

  IMGCOR d(7, 7);
  d = a;
  EXPECT_EQ(d.nl(), 2);
  EXPECT_EQ(pixels(d), pixels(a));

  IMGCOR e(std::move(d));
  EXPECT_EQ(pixels(e), pixels(a));
  EXPECT_EQ(d.data(), nullptr);
  EXPECT_EQ(d.nl(), 0);
  d = std::move(e);
  EXPECT_EQ(pixels(d), pixels(a));
  EXPECT_EQ(e.n(), 0);

  // Resizing to the current size keeps the pixels, the centre and the background.
  d.resize(2, 3);
  EXPECT_EQ(d.lc(), -1);
  EXPECT_EQ(d.fundo(), (COR{9, 9, 9}));
  EXPECT_EQ(pixels(d), pixels(a));
  // A new size resets the centre to ((3 - 1) / 2, (2 - 1) / 2) = (1, 0) and the background to
  // zero.
  d.resize(3, 2);
  EXPECT_EQ(d.lc(), 1);
  EXPECT_EQ(d.cc(), 0);
  EXPECT_EQ(d.fundo(), (COR{0, 0, 0}));
}

// Every ordered pair of classes converts exactly when the table lists it, and
// never implicitly.
namespace {

using Classes = std::tuple<IMGBIN, IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL, IMGCPX>;
// Row: target; column: source, in the order of Classes.
constexpr bool kPares[7][7] = {
    // BIN GRY COR SHT FLT DBL CPX
    {0, 1, 1, 0, 1, 0, 1},  // IMGBIN
    {1, 0, 1, 1, 1, 1, 0},  // IMGGRY
    {1, 1, 0, 0, 1, 0, 0},  // IMGCOR
    {0, 1, 0, 0, 0, 0, 0},  // IMGSHT
    {1, 1, 1, 0, 0, 1, 0},  // IMGFLT
    {1, 1, 1, 0, 1, 0, 0},  // IMGDBL
    {1, 1, 1, 0, 1, 0, 0},  // IMGCPX
};

template <std::size_t I, std::size_t J>
constexpr bool par_certo() {
  using To = std::tuple_element_t<I, Classes>;
  using From = std::tuple_element_t<J, Classes>;
  if constexpr (I == J) {
    // On the diagonal only copying is required, and the table's diagonal zeros are not consulted.
    return std::is_copy_constructible_v<To> && std::is_copy_assignable_v<To>;
  } else {
    // Off the diagonal, construction and assignment must both match the table, and no conversion
    // may happen implicitly.
    return std::is_constructible_v<To, const From&> == kPares[I][J] &&
           std::is_assignable_v<To&, const From&> == kPares[I][J] &&
           !std::is_convertible_v<const From&, To>;
  }
}

template <std::size_t... K>
constexpr bool todos_os_pares(std::index_sequence<K...>) {
  // K / 7 picks the target and K % 7 the source. K = 9 is row 1, column 2, so IMGGRY must be
  // constructible from IMGCOR.
  return (par_certo<K / 7, K % 7>() && ...);
}

static_assert(todos_os_pares(std::make_index_sequence<49>{}));
static_assert(!std::is_constructible_v<IMGBIN, IMGSHT>);
static_assert(!std::is_constructible_v<IMGCOR, IMGDBL>);
static_assert(!std::is_assignable_v<IMGSHT&, IMGBIN>);

}  // namespace

TEST(Img, ConversionPairs) { EXPECT_TRUE(todos_os_pares(std::make_index_sequence<49>{})); }

// Conversion rules, boundary values first. Each goes through both the
// constructor and the assignment (see converte above).
TEST(ImgConv, GreyFromOtherClasses) {
  // Binary 1 becomes 255 and 0 becomes 0, the background included.
  IMGBIN b(1, 2, {1, 0});
  b.fundo() = 0;
  EXPECT_EQ(converte<IMGGRY>(b, {255, 0}).fundo(), 0);

  // Colour becomes (r + g + b + 1) / 3: 100, 0, 0 gives 33, and the background 1, 1, 0 gives 1.
  IMGCOR c(1, 5, {0, 0, 1, 1, 1, 0, 255, 255, 255, 2, 2, 1, 100, 0, 0});
  c.fundo() = COR{1, 1, 0};
  EXPECT_EQ(converte<IMGGRY>(c, {0, 1, 255, 2, 33}).fundo(), 1);

  // Shorts clamp to 0..255, so -5 gives 0 and 300 gives 255.
  IMGSHT s(1, 7, {-5, 300, 128, -32768, 32767, 255, 0});
  s.fundo() = -1;
  EXPECT_EQ(converte<IMGGRY>(s, {0, 255, 128, 0, 255, 255, 0}).fundo(), 0);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Reals are scaled by 255, truncated and clamped: 0.999 gives 254, 0.5 gives 127, NaN gives 0,
  // and the background 2.0 gives 255.
  IMGFLT f(1, 7, {-0.1, 1.5, 0.999, 1.0, 0.0, nan, 0.5});
  f.fundo() = 2.0f;
  EXPECT_EQ(converte<IMGGRY>(f, {0, 255, 254, 255, 0, 0, 127}).fundo(), 255);

  IMGDBL d(1, 7, {-0.1, 1.5, 0.999, 1.0, 0.0, std::nan(""), -INFINITY});
  EXPECT_EQ(converte<IMGGRY>(d, {0, 255, 254, 255, 0, 0, 0}).fundo(), 0);
}

TEST(ImgConv, GreyLevelsSurviveTheTripThroughReals) {
  IMGGRY g(16, 16);
  for (int k = 0; k < 256; ++k) g.data()[k] = static_cast<BYTE>(k);
  EXPECT_EQ(pixels(IMGGRY(IMGFLT(g))), pixels(g));
  EXPECT_EQ(pixels(IMGGRY(IMGDBL(g))), pixels(g));
  EXPECT_EQ(pixels(IMGGRY(IMGSHT(g))), pixels(g));
  EXPECT_EQ(pixels(IMGGRY(IMGCOR(g))), pixels(g));
}

TEST(ImgConv, ColourFromOtherClasses) {
  IMGGRY g(1, 2, {0, 77});
  g.fundo() = 5;
  EXPECT_EQ(converte<IMGCOR>(g, {{0, 0, 0}, {77, 77, 77}}).fundo(), (COR{5, 5, 5}));

  IMGBIN b(1, 2, {1, 0});
  // The default binary background converts to white.
  EXPECT_EQ(converte<IMGCOR>(b, {{255, 255, 255}, {0, 0, 0}}).fundo(), (COR{255, 255, 255}));

  IMGFLT f(1, 3, {0.999, -0.1, 1.5});
  // The same truncating scale applies to every channel.
  converte<IMGCOR>(f, {{254, 254, 254}, {0, 0, 0}, {255, 255, 255}});
}

TEST(ImgConv, ShortFromGrey) {
  IMGGRY g(1, 3, {255, 0, 128});
  g.fundo() = 255;
  EXPECT_EQ(converte<IMGSHT>(g, {255, 0, 128}).fundo(), 255);
}

TEST(ImgConv, RealsFromOtherClasses) {
  IMGGRY g(1, 3, {255, 0, 51});
  g.fundo() = 255;
  // Grey divides by 255, so 51 gives 0.2.
  const IMGFLT fg(g);
  EXPECT_EQ(fg(0, 0), 1.0f);
  EXPECT_EQ(fg(0, 1), 0.0f);
  EXPECT_FLOAT_EQ(fg(0, 2), 0.2f);
  EXPECT_EQ(fg.fundo(), 1.0f);
  const IMGDBL dg(g);
  EXPECT_DOUBLE_EQ(dg(0, 2), 0.2);

  IMGCOR c(1, 2, {255, 255, 255, 255, 0, 0});
  // Colour takes the channel mean over 255, so red alone gives 255 / 3 / 255 = 1/3.
  const IMGFLT fc(c);
  EXPECT_EQ(fc(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(fc(0, 1), 1.0f / 3);
  const IMGDBL dc(c);
  EXPECT_DOUBLE_EQ(dc(0, 1), 1.0 / 3);

  IMGBIN b(1, 2, {1, 0});
  b.fundo() = 0;
  EXPECT_EQ(converte<IMGFLT>(b, {1.0f, 0.0f}).fundo(), 0.0f);
  EXPECT_EQ(converte<IMGDBL>(b, {1.0, 0.0}).fundo(), 0.0);

  // 1e300 is beyond float's range and becomes infinity.
  IMGDBL d(1, 2, {0.1, 1e300});
  converte<IMGFLT>(d, {0.1f, INFINITY});
  IMGFLT f(1, 2, {0.1, -3});
  f.fundo() = 0.1f;
  // Widening keeps the float's value, so 0.1f becomes double(0.1f) rather than 0.1.
  EXPECT_EQ(converte<IMGDBL>(f, {double(0.1f), -3.0}).fundo(), double(0.1f));
}

TEST(ImgConv, ComplexFromOtherClasses) {
  IMGFLT f(1, 2, {-2.5, 0.25});
  f.fundo() = 7;
  EXPECT_EQ(converte<IMGCPX>(f, {{-2.5f, 0}, {0.25f, 0}}).fundo(), CPXF(7, 0));

  IMGGRY g(1, 2, {255, 0});
  // Grey and colour scale to 0..1 as for the real classes, so 255 gives 1.
  converte<IMGCPX>(g, {{1, 0}, {0, 0}});

  IMGCOR c(1, 2, {255, 255, 255, 0, 0, 0});
  converte<IMGCPX>(c, {{1, 0}, {0, 0}});

  IMGBIN b(1, 2, {0, 1});
  EXPECT_EQ(converte<IMGCPX>(b, {{0, 0}, {1, 0}}).fundo(), CPXF(1, 0));
}

TEST(ImgConv, ConversionGivesTheDefaultCentre) {
  IMGGRY g(5, 8, 1);
  g.lc() = 0;
  g.cc() = 0;
  // The constructor gives the default centre of a 5x8 image, (2, 3), not the source's (0, 0).
  const IMGFLT f(g);
  EXPECT_EQ(f.lc(), 2);
  EXPECT_EQ(f.cc(), 3);
  IMGFLT t(5, 8);
  t.lc() = -7;
  // Assigning to an image of the same size keeps the target's centre.
  t = g;
  EXPECT_EQ(t.lc(), -7);
}

TEST(ImgYuv, PlaneLayout) {
  struct Caso { int nl, nc, imgnl, ou, ov, ncuv, nly; };
  // For nl x nc, img has nl * 3 / 2 rows, ou = nl * nc, ov = ou + nl * nc / 4 and ncuv = nc / 2.
  // So 4x6 gives 6 rows, 24, 30 and 3.
  const Caso casos[] = {{4, 6, 6, 24, 30, 3, 4}, {2, 2, 3, 4, 5, 1, 2}, {10, 8, 15, 80, 100, 4, 10}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.nl << "x" << k.nc);
    IMGYUV y(k.nl, k.nc);
    EXPECT_EQ(y.img.nl(), k.imgnl);
    EXPECT_EQ(y.img.nc(), k.nc);
    EXPECT_EQ(y.ou, k.ou);
    EXPECT_EQ(y.ov, k.ov);
    EXPECT_EQ(y.ncuv, k.ncuv);
    EXPECT_EQ(y.nly, k.nly);
    EXPECT_EQ(y.ncy, k.nc);
    EXPECT_EQ(y.v() - y.u(), k.ov - k.ou);
  }
}

TEST(ImgYuv, Errors) {
  const auto codigo = testing::ExitedWithCode(1);
  const char* pares = "^Erro: IMGYUV deve ter NL e NC pares \n$";
  const char* vazia = "^Erro: IMGYUV.img deve ser inicializado antes de chamar inicializa\\(\\) \n$";
  const char* div3 = "^Erro: IMGYUV deve ter NL divisivel por 3 e NC par \n$";
  EXPECT_EXIT(IMGYUV(3, 6), codigo, pares);
  EXPECT_EXIT(IMGYUV(4, 5), codigo, pares);
  // A 0x0 size gives the uninitialised-img message, as does calling inicializa on a default
  // object.
  EXPECT_EXIT(IMGYUV(0, 0), codigo, vazia);
  EXPECT_EXIT(IMGYUV().inicializa(), codigo, vazia);
  // When img is sized directly, inicializa wants the row count divisible by 3, so 4 rows fail. The
  // 6x5 case fails on its odd column count.
  EXPECT_EXIT(
      {
        IMGYUV y;
        y.img.resize(4, 6);
        y.inicializa();
      },
      codigo, div3);
  EXPECT_EXIT(
      {
        IMGYUV y;
        y.img.resize(6, 5);
        y.inicializa();
      },
      codigo, div3);

  // A grey picture filled from elsewhere is accepted as it is.
  IMGYUV y;
  // A 9x4 img gives nly = 9 * 2 / 3 = 6, ou = 6 * 4 = 24 and ov = 24 + 24 / 4 = 30.
  y.img.resize(9, 4);
  y.inicializa();
  EXPECT_EQ(y.ou, 24);
  EXPECT_EQ(y.ov, 30);
  EXPECT_EQ(y.nly, 6);
}
