// erro and its thrown form, the debug flag and the diagnostic clocks.
#include "base/erro.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace imagorix {

bool debugging = true;

namespace {
#ifdef IMAGORIX_FUZZ
bool lanca = true;
#else
bool lanca = false;
#endif
}  // namespace

bool LancaErros(bool l) {
  const bool antes = lanca;
  lanca = l;
  return antes;
}

bool LancandoErros() { return lanca; }

void erro(const std::string& a, const std::string& b) {
  if (lanca) throw ERRO(a, b);
  // Whatever the program already printed comes first, also when both
  // streams go to one file.
  std::fflush(stdout);
  std::fprintf(stderr, "%s %s\n", a.c_str(), b.c_str());
  std::exit(1);
}

void debug(int n) {
  if (debugging) std::fprintf(stderr, "Debug: %d\n", n);
}

void debug(const std::string& a, const std::string& b) {
  if (debugging) std::fprintf(stderr, "Debug: %s %s\n", a.c_str(), b.c_str());
}

int clockms() { return static_cast<int>(double(std::clock()) * 1000.0 / CLOCKS_PER_SEC); }
int clockcs() { return static_cast<int>(double(std::clock()) * 100.0 / CLOCKS_PER_SEC); }

}  // namespace imagorix
