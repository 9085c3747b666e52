// tags_bench [RUNS [KIND]]: what region tags cost. Signs and verifies generated
// 600 dpi pages with a key file, with region tags and without them (the same
// key mode with its tags turned off), in turn RUNS times (11 by default),
// inside one process. Each step is timed twice: the marking or checking
// alone ("core", where only the work the tags add differs), and as kova s
// and kova v do it, the page read from its BMP file and the result written
// to one ("files"; /tmp). Prints the median milliseconds and the ratios, and
// the grid chosen; checks that every page verifies and comes back equal to
// the original. KIND (text or photo) times that page alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/leimp.h"
#include "keys/keyfile.h"
#include "kova.h"
#include "pagegen.h"
#include "sign.h"
#include "verify.h"

using namespace kova;

namespace {

// The key file's mode with its region tags turned off: pages marked in the
// layout without them.
class UNTAGGED : public KEYMODE {
 public:
  explicit UNTAGGED(const KEYMODE& k) : k_(k) {}
  int seed() const override { return k_.seed(); }
  bool binds() const override { return k_.binds(); }
  std::string code(const imagorix::IMGBIN& img, int T, const PLACE& place) const override {
    return k_.code(img, T, place);
  }
  bool matches(const imagorix::IMGBIN& img, int T, const PLACE& place, const std::string& s) const override {
    return k_.matches(img, T, place, s);
  }

 private:
  const KEYMODE& k_;
};

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool same(const imagorix::IMGBIN& a, const imagorix::IMGBIN& b) {
  if (a.nl() != b.nl() || a.nc() != b.nc()) return false;
  for (int l = 0; l < a.nl(); ++l)
    for (int c = 0; c < a.nc(); ++c)
      if (a.get(l, c) != b.get(l, c)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  unsigned char bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<unsigned char>(37 * i + 11);
  const KEYFILEKEY tagged(std::make_shared<const KEYFILE>(bytes, sizeof bytes, "bench key"));
  const UNTAGGED plain(tagged);
  const int T = 128, m = 3;
  const PROGRESS quiet = [](const std::string&) {};
  int failed = 0;

  const std::string base = "/tmp/tags_bench." + std::to_string(getpid());
  const std::string original = base + "-page.bmp", marked = base + "-marked.bmp", restored = base + "-restored.bmp";
  std::printf("%-6s %-6s %-6s %10s %10s %7s\n", "page", "step", "timed", "tags ms", "none ms", "ratio");
  for (const char* name : {"text", "photo"}) {
    if (argc > 2 && std::string(argv[2]) != name) continue;
    pagegen::Kind kind;
    pagegen::kind_from_name(name, kind);
    const imagorix::IMGBIN page = pagegen::page(kind, 600);
    imagorix::imp(page, original);
    // [mode][step]: sign core, verify core, sign with files, verify with files
    std::vector<double> ms[2][4];
    std::string grid;
    for (int run = 0; run < runs; ++run) {
      for (int mode = 0; mode < 2; ++mode) {
        const KEYMODE& key = mode == 0 ? static_cast<const KEYMODE&>(tagged) : plain;
        const PROGRESS progress = [&](const std::string& line) {
          if (mode == 0 && line.rfind("Regions:", 0) == 0) grid = line;
        };
        double t0 = now_ms();
        SIGNED s = Mark(page, key, T, m, run == 0 ? progress : quiet);
        double t1 = now_ms();
        const CHECKED c = Check(s.page, key, T);
        double t2 = now_ms();
        ms[mode][0].push_back(t1 - t0);
        ms[mode][1].push_back(t2 - t1);
        if (c.verdict != VERDICT::VERIFIED || !same(s.page, page)) {
          std::fprintf(stderr, "%s page, %s: did not come back\n", name, mode == 0 ? "tags" : "no tags");
          ++failed;
        }

        std::remove(marked.c_str());
        std::remove(restored.c_str());
        t0 = now_ms();
        imagorix::IMGBIN in;
        imagorix::le(in, original);
        imagorix::imp(Mark(std::move(in), key, T, m, quiet).page, marked);
        t1 = now_ms();
        imagorix::IMGBIN back = ReadMarkedPage(marked);
        const CHECKED d = Check(back, key, T);
        if (d.verdict == VERDICT::VERIFIED) imagorix::imp(back, restored);
        t2 = now_ms();
        ms[mode][2].push_back(t1 - t0);
        ms[mode][3].push_back(t2 - t1);
        if (d.verdict != VERDICT::VERIFIED) ++failed;
      }
    }
    const char* steps[4][2] = {{"sign", "core"}, {"verify", "core"}, {"sign", "files"}, {"verify", "files"}};
    for (int step = 0; step < 4; ++step) {
      const double a = median(ms[0][step]), b = median(ms[1][step]);
      std::printf("%-6s %-6s %-6s %10.1f %10.1f %7.2f\n", name, steps[step][0], steps[step][1], a, b, a / b);
    }
    std::printf("       %s\n", grid.c_str());
  }
  std::remove(original.c_str());
  std::remove(marked.c_str());
  std::remove(restored.c_str());
  return failed ? 1 : 0;
}
