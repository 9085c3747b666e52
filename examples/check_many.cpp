// Verifies many marked pages in one process, going on after a file that
// cannot be read:
//
//   check_many KEY FILE...
//
// Errors are thrown (imagorix::LANCAERROS) instead of ending the process, so
// each file gets a line: "verified", "not verified: <why>" or "error:
// <line>". Exit status 0 when every file verified.
#include <cstdio>

#include <imagorix/imagorix.h>
#include <imagorix/kova/kova.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: check_many KEY FILE...\n");
    return 2;
  }
  imagorix::LANCAERROS guard;  // errors become exceptions from here on
  int bad = 0;
  try {
    const kova::KEY key = kova::KEY::Argument(argv[1]);
    for (int i = 2; i < argc; ++i) {
      try {
        const kova::VERIFICATION v = kova::VerifyPage(kova::ReadMarkedPage(argv[i]), key);
        if (v.verified()) {
          std::printf("%s: verified\n", argv[i]);
        } else {
          std::printf("%s: not verified: %s\n", argv[i], v.reason.c_str());
          ++bad;
        }
      } catch (const imagorix::ERRO& e) {
        std::printf("%s: error: %s\n", argv[i], e.what());
        ++bad;
      }
    }
  } catch (const imagorix::ERRO& e) {  // the key itself
    std::printf("key: error: %s\n", e.what());
    return 1;
  }
  return bad ? 1 : 0;
}
