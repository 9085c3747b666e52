// limiar_bench [DPI] [OUT.pgm]: the thresholds on a photographed page.
//
// The generated letter at DPI (600 by default) as a camera would see it:
// ink 50 on paper 210, lit by a lamp in a corner (the light falls smoothly
// from full to 15 % at the far corner), its edges softened (a 3 x 3 mean,
// twice) and some sensor noise. For Otsu's threshold and Sauvola's at a few
// windows and k, prints how much of the page comes out black, how much
// differs from the clean letter, and the best processor time of three runs.
// OUT gets the photographed page, for trying it with the converter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>

#include "image/binariza.h"
#include "image/leimp.h"
#include "pagegen.h"

using namespace imagorix;

namespace {

IMGGRY fotografada(const IMGBIN& p) {
  IMGGRY g(p.nl(), p.nc());
  for (int l = 0; l < p.nl(); ++l)
    for (int c = 0; c < p.nc(); ++c) {
      const double y = double(l) / p.nl(), x = double(c) / p.nc();
      const double luz = 1.0 - 0.85 * std::sqrt((x * x + y * y) / 2);
      g(l, c) = BYTE((p.get(l, c) ? 210 : 50) * luz);
    }
  for (int vez = 0; vez < 2; ++vez) {
    const IMGGRY h = g;
    for (int l = 1; l < g.nl() - 1; ++l)
      for (int c = 1; c < g.nc() - 1; ++c) {
        int s = 0;
        for (int a = -1; a <= 1; ++a)
          for (int b = -1; b <= 1; ++b) s += h(l + a, c + b);
        g(l, c) = BYTE(s / 9);
      }
  }
  std::mt19937 gen(1);
  std::normal_distribution<double> ruido(0, 6);
  for (int l = 0; l < g.nl(); ++l)
    for (int c = 0; c < g.nc(); ++c) g(l, c) = BYTE(std::clamp(g(l, c) + ruido(gen), 0.0, 255.0));
  return g;
}

double pretos(const IMGBIN& b) {
  long long n = 0;
  for (int l = 0; l < b.nl(); ++l)
    for (int c = 0; c < b.nc(); ++c) n += !b.get(l, c);
  return 100.0 * double(n) / (double(b.nl()) * b.nc());
}

double diferentes(const IMGBIN& a, const IMGBIN& b) {
  long long n = 0;
  for (int l = 0; l < a.nl(); ++l)
    for (int c = 0; c < a.nc(); ++c) n += a.get(l, c) != b.get(l, c);
  return 100.0 * double(n) / (double(a.nl()) * a.nc());
}

// The best processor time of three runs, in seconds, and the last result.
double tempo(const std::function<IMGBIN()>& f, IMGBIN& r) {
  double melhor = 1e30;
  for (int i = 0; i < 3; ++i) {
    const std::clock_t t0 = std::clock();
    r = f();
    melhor = std::min(melhor, double(std::clock() - t0) / CLOCKS_PER_SEC);
  }
  return melhor;
}

}  // namespace

int main(int argc, char** argv) {
  const int dpi = argc > 1 ? std::atoi(argv[1]) : 600;
  if (dpi < 10) {
    std::fprintf(stderr, "usage: limiar_bench [DPI] [OUT.pgm]\n");
    return 1;
  }
  const IMGBIN limpa = pagegen::page(pagegen::Kind::Text, dpi);
  const IMGGRY g = fotografada(limpa);
  if (argc > 2) imp(g, argv[2]);
  std::printf("letter at %d dpi, %d x %d, lit from a corner; the clean letter is %.2f %% black\n", dpi, g.nc(),
              g.nl(), pretos(limpa));
  std::printf("threshold            black (%%)  differing (%%)  time (s)\n");
  IMGBIN r;
  int t = 0;
  const double s = tempo(
      [&] {
        t = limiar_otsu(g);
        return binariza(g, t);
      },
      r);
  std::printf("otsu (%3d)           %10.2f  %13.2f  %8.3f\n", t, pretos(r), diferentes(r, limpa), s);
  const struct {
    int janela;
    double k;
  } casos[] = {{15, 0.34}, {21, 0.34}, {31, 0.34}, {41, 0.34}, {51, 0.34}, {31, 0.2}, {31, 0.5}};
  for (const auto& k : casos) {
    const double x = tempo([&] { return sauvola(g, k.janela, k.k); }, r);
    std::printf("sauvola %2d %-4g      %10.2f  %13.2f  %8.3f\n", k.janela, k.k, pretos(r), diferentes(r, limpa), x);
  }
  return 0;
}
