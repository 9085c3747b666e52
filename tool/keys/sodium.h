// What the key modes built on libsodium share: starting the library, a file
// descriptor closed however its holder ends, and key material cleared from
// memory however its holder ends.
#pragma once
#include <sodium.h>
#include <unistd.h>

#include <vector>

#include "base/erro.h"

namespace kova {

inline void init_sodium() {
  if (sodium_init() < 0) imagorix::erro("Error: the cryptographic library cannot start");
}

// A file descriptor, closed however its holder ends.
struct DESCRITOR {
  int fd;
  ~DESCRITOR() {
    if (fd >= 0) close(fd);
  }
};

// A buffer of key material, cleared however its holder ends.
struct SECRET {
  std::vector<unsigned char> b;
  ~SECRET() {
    if (!b.empty()) sodium_memzero(b.data(), b.size());
  }
};

}  // namespace kova
