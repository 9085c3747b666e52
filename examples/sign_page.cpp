// Signs a page in memory and checks it, as a program using the library
// would:
//
//   sign_page PAGE KEY MARKED
//
// KEY is a number or @KEYFILE. Reads PAGE, signs it, verifies the marked
// page in memory and writes it to MARKED.
#include <cstdio>

#include <imagorix/imagorix.h>
#include <imagorix/kova/kova.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sign_page PAGE KEY MARKED\n");
    return 2;
  }
  imagorix::IMGBIN page;
  imagorix::le(page, argv[1]);
  const kova::KEY key = kova::KEY::Argument(argv[2]);

  int lines = 0;
  kova::SIGNOPTIONS options;
  options.progress = [&](const std::string&) { ++lines; };
  const kova::SIGNED s = kova::SignPage(page, key, options);
  std::printf("signed %d x %d: region at %d, %d compressed bits, %d carriers, %d search lines\n", page.nl(),
              page.nc(), s.begin, s.compressed, s.carriers, lines);

  const kova::VERIFICATION v = kova::VerifyPage(s.page, key);
  if (!v.verified()) {
    std::printf("not verified: %s\n", v.reason.c_str());
    return 1;
  }
  bool same = v.page.nl() == page.nl() && v.page.nc() == page.nc();
  for (int l = 0; same && l < page.nl(); ++l)
    for (int c = 0; same && c < page.nc(); ++c) same = v.page.get(l, c) == page.get(l, c);
  std::printf("verified; restored page %s the original\n", same ? "equals" : "DIFFERS FROM");
  imagorix::imp(s.page, argv[3]);
  return same ? 0 : 1;
}
