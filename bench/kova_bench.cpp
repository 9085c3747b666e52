// kova_bench PAGE [RUNS]: where the time of kova s and kova v goes, step by
// step, inside one process.
//
// Signs PAGE with a numeric key and verifies the result as kova does, with
// the same calls, timing each step with the monotonic clock, RUNS times
// (5 by default); prints the median of each step in milliseconds. The
// search's lines go to /dev/null. The marked page is written in /tmp under
// a new name and then over that file (the replace-and-sync of a page
// written again), the restored page under a new name. Checks that the
// restored page equals the original.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "carriers.h"
#include "golomb.h"
#include "image/leimp.h"
#include "keys/number.h"
#include "kova.h"
#include "payload.h"
#include "search.h"
#include "verify.h"

using namespace kova;

namespace {

struct STEP {
  const char* name;
  std::vector<double> ms;
};

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kova_bench PAGE [RUNS]\n");
    return 1;
  }
  const std::string page = argv[1];
  const int runs = argc == 3 ? std::atoi(argv[2]) : 5;
  const int T = 128, m = 3, key = 20261209;
  const NUMBERKEY keying(key);
  const std::string dir = "/tmp/kova_bench." + std::to_string(getpid());
  const std::string marked = dir + "-marked.bmp", restored = dir + "-restored.bmp";
  // The search prints its lines; they are part of the work, not of the report.
  std::FILE* lines = std::freopen("/dev/null", "w", stdout);
  if (!lines) return 1;

  std::vector<STEP> steps = {
      {"vis table, plain build", {}}, {"sign: read", {}},       {"sign: scores and grouping", {}},
      {"sign: search", {}},                     {"sign: payload", {}},     {"sign: MAC", {}},
      {"sign: write, new file", {}},            {"sign: write, replacing", {}},
      {"verify: read as shown", {}},            {"verify: scores and grouping", {}},
      {"verify: header and MAC", {}},           {"verify: decode and restore", {}},
      {"verify: write, new file", {}},
  };
  bool same = true;
  for (int run = 0; run < runs; ++run) {
    std::size_t s = 0;
    double t = now_ms();
    const auto lap = [&] {
      const double u = now_ms();
      steps[s++].ms.push_back(u - t);
      t = u;
    };
    (void)MakeVisTable();
    lap();
    const VETOR<int>& vis = VisTable();
    t = now_ms();
    IMGBIN img;
    imagorix::le(img, page);
    img.fundo() |= 1u;
    lap();
    {
      CARRIERS car(img, vis, keying.seed());
      lap();
      const REGION r = SearchRegion(car, T, m);
      lap();
      const std::string C = GOLOMB(m).encode(Disagreements(car, r.B, r.n - KBits));
      WritePayload(car, r.B, T, MakePayload(r.B, m, C));
      BlankMac(car, r.B, T);
      lap();
      WriteMac(car, r.B, keying.code(img, T, {}));
      lap();
    }
    std::remove(marked.c_str());  // a new file, not timed
    t = now_ms();
    imagorix::imp(img, marked);
    lap();
    imagorix::imp(img, marked);
    lap();

    IMGBIN back = ReadMarkedPage(marked);
    lap();
    CARRIERS car(back, vis, keying.seed());
    lap();
    const HEADER h = ReadHeader(car, T);
    const std::string stored = ReadMac(car, h.B, T);
    BlankMac(car, h.B, T);
    if (!keying.matches(back, T, {}, stored)) {
      std::fprintf(stderr, "the marked page does not verify\n");
      return 1;
    }
    lap();
    Restore(car, h.B, GOLOMB(h.m).decode(ReadCompressed(car, h, T)));
    lap();
    std::remove(restored.c_str());
    t = now_ms();
    imagorix::imp(back, restored);
    lap();

    IMGBIN orig;
    imagorix::le(orig, page);
    for (int l = 0; l < orig.nl() && same; ++l)
      for (int c = 0; c < orig.nc(); ++c)
        if (orig.get(l, c) != back.get(l, c)) {
          same = false;
          break;
        }
  }
  std::remove(marked.c_str());
  std::remove(restored.c_str());

  double sign = 0, verify = 0;
  for (STEP& st : steps) {
    std::sort(st.ms.begin(), st.ms.end());
    const double med = st.ms[st.ms.size() / 2];
    std::fprintf(stderr, "%-36s %8.2f ms\n", st.name, med);
    const std::string n = st.name;
    if (n.rfind("sign:", 0) == 0 && n != "sign: write, replacing") sign += med;
    if (n.rfind("verify:", 0) == 0) verify += med;
  }
  std::fprintf(stderr, "%-36s %8.2f ms\n%-36s %8.2f ms\n", "sign (new file)", sign, "verify (new file)", verify);
  if (!same) {
    std::fprintf(stderr, "RESTORED PAGE DIFFERS\n");
    return 1;
  }
  return 0;
}
