// The kova program.
#include <cstdio>
#include <new>

#include "driver.h"

int main(int argc, char** argv) {
  try {
    return kova::run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out where no size could be checked first: one line, as
    // every error, once the files being written are removed. Nothing here
    // may allocate.
    std::fflush(stdout);
    std::fputs("Error: out of memory \n", stderr);
    return 1;
  }
}
