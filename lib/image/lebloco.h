// Pixel data of the binary formats, read without trusting the header.
//
// A header states how many pixel bytes follow, and a damaged or hostile file
// can state gigabytes in a few bytes. A regular file is measured first and
// refused when it is shorter. A pipe or device, whose length cannot be known,
// is read straight into the image's storage, which for a large picture takes
// memory only as its bytes are written there (see image/pixels.h), so a few
// bytes claiming gigabytes cost no more than those bytes.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

#include "base/arquivo.h"
#include "base/erro.h"
#include "image/pixels.h"

namespace imagorix::detail {

// Reads n bytes into the storage that aloca() returns (a pointer to at least
// n bytes). When the file cannot deliver n bytes the program ends with the
// reader's message fim, and aloca is not called.
template <class F>
void le_bloco(ARQLE& f, std::size_t n, F aloca, const std::string& fim) {
  const long long sobra = f.resta();
  if (sobra >= 0 && static_cast<unsigned long long>(sobra) < n) erro(fim);
  void* p = aloca();
  if (n && !f.le(p, n)) erro(fim);
}

// Sizes whose pixel count does not fit an int: the image's aloca refuses them
// with its allocation message before allocating anything, so this ends the
// program. Readers call it ahead of any file-length check, so that such sizes
// always give the allocation message.
template <class I>
void recusa_estouro(I& img, int nl, int nc) {
  if (!pixels_cabem(nl, nc)) img.aloca(nl, nc);
}

// A size no image file can carry: readers refuse it before allocating and
// writers before creating the file. what is "Erro <reader or writer>".
inline void recusa_negativo(int nl, int nc, const std::string& what) {
  if (nl < 0 || nc < 0) erro(what + " - Tamanho invalido");
}

// Pixels an nl x nc image holds: 0 when either size is below 1.
inline std::size_t npixels(int nl, int nc) {
  return nl > 0 && nc > 0 ? static_cast<std::size_t>(nl) * static_cast<std::size_t>(nc) : 0;
}

}  // namespace imagorix::detail
