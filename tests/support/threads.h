// The library's thread setting, kept as a test found it.
#pragma once
#include "base/paralelo.h"

namespace testsupport {

// While this lives the library uses n threads a call.
struct THREADS {
  int before;
  explicit THREADS(int n) : before(imagorix::DefineFios(n)) {}
  ~THREADS() { imagorix::DefineFios(before); }
  THREADS(const THREADS&) = delete;
  THREADS& operator=(const THREADS&) = delete;
};

}  // namespace testsupport
