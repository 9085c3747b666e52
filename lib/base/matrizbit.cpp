// MATRIZBIT: storage, access, copies and printing of bit matrices.
#include "base/matrizbit.h"

#include <climits>
#include <cstring>
#include <new>
#include <ostream>

#include "base/erro.h"

namespace imagorix {

namespace {

// Shared by both failure paths of aloca; being noreturn, it lets aloca continue without a return
// after the error call.
[[noreturn]] void falta_memoria() { erro("Erro MATRIZBIT::aloca - Falta memoria"); }

}  // namespace

// aloca leaves every word zero. With b set, whole words are filled with ones, so the padding bits
// past nb_ in the last word are set too.
MATRIZBIT::MATRIZBIT(int nl, int nc, bool b) {
  aloca(nl, nc);
  if (b)
    for (int j = 0; j < nw_; ++j) v_[j] = ~0u;
}

// aloca gives this object o's dimensions, and therefore the same word count, so the memcpy covers
// exactly o's storage.
MATRIZBIT::MATRIZBIT(const MATRIZBIT& o) {
  aloca(o.nl_, o.nc_);
  if (nw_ > 0) std::memcpy(v_.get(), o.v_.get(), sizeof(std::uint32_t) * nw_);
}

// The moved-from matrix is left 0 by 0, with no storage and zero words, so its destructor and
// later resize or assignment work on an empty object.
MATRIZBIT::MATRIZBIT(MATRIZBIT&& o) noexcept
    : nl_(o.nl_), nc_(o.nc_), nw_(o.nw_), nb_(o.nb_), v_(std::move(o.v_)) {
  o.nl_ = o.nc_ = o.nw_ = o.nb_ = 0;
}

// resize keeps the current storage when the dimensions already match; otherwise aloca replaces it.
// Self-assignment returns at once and leaves the bits as they are.
MATRIZBIT& MATRIZBIT::operator=(const MATRIZBIT& o) {
  if (this == &o) return *this;
  resize(o.nl_, o.nc_);
  if (nw_ > 0) std::memcpy(v_.get(), o.v_.get(), sizeof(std::uint32_t) * nw_);
  return *this;
}

MATRIZBIT& MATRIZBIT::operator=(MATRIZBIT&& o) noexcept {
  if (this != &o) {
    nl_ = o.nl_;
    nc_ = o.nc_;
    nw_ = o.nw_;
    nb_ = o.nb_;
    v_ = std::move(o.v_);
    o.nl_ = o.nc_ = o.nw_ = o.nb_ = 0;
  }
  return *this;
}

// The product is taken in long long so an int overflow is seen before any storage is sized. For
// example, 70000 by 70000 gives 4.9e9, past INT_MAX: the dimensions are zeroed and the program
// ends. For 10 by 10, nb_ is 100 and nw_ is (99)/32+1 = 4.
void MATRIZBIT::aloca(int nl, int nc) {
  v_.reset();
  const long long bits = static_cast<long long>(nl) * nc;
  if (bits > INT_MAX || bits < INT_MIN) {
    nl_ = nc_ = nw_ = nb_ = 0;
    falta_memoria();
  }
  nl_ = nl;
  nc_ = nc;
  nb_ = static_cast<int>(bits);
  // Division truncating toward zero: no rows and some columns give one word.
  // A negative row count holds no storage rather than a negative amount.
  nw_ = nc <= 0 || nb_ < 0 ? 0 : (nb_ - 1) / 32 + 1;
  if (nw_ > 0) {
    // nothrow new gives null instead of throwing, and the trailing () zero-fills the words. The
    // counts are zeroed before the error so the object never claims storage it lacks.
    v_.reset(new (std::nothrow) std::uint32_t[nw_]());
    if (!v_) {
      nl_ = nc_ = nw_ = nb_ = 0;
      falta_memoria();
    }
  }
}

// Only a change of dimensions reallocates, and then the contents are lost and zeroed; 2 by 3
// resized to 3 by 2 is still reallocated.
void MATRIZBIT::resize(int nl, int nc) {
  if (nl == nl_ && nc == nc_) return;
  aloca(nl, nc);
}

// Bits are stored row by row. For example, l = 2 and c = 3 with nc_ = 10 give bit 23. Any index
// outside the matrix ends the program instead of returning.
int MATRIZBIT::linear(int l, int c) const {
  if (l < 0 || l >= nl_ || c < 0 || c >= nc_) erro("Erro MATRIZBIT::operator() - Indice invalido");
  return l * nc_ + c;
}

// A non-positive dimension counts as zero values, so nvalores must then be 0. Bits are packed with
// the most significant bit first: k = 33 lands in word 1 under mask 0x40000000. Only nonzero
// values set a bit.
void MATRIZBIT::preenche(int nl, int nc, const int* valores, int nvalores) {
  const long long bits = nl > 0 && nc > 0 ? static_cast<long long>(nl) * nc : 0;
  if (bits != nvalores)
    erro("Erro MATRIZBIT::MATRIZBIT - Numero de valores invalido");
  aloca(nl, nc);
  for (int k = 0; k < nb_; ++k)
    if (valores[k] != 0) v_[k >> 5] |= 0x80000000u >> (k & 31);
}

// Each row prints as "[1 0 ]": every bit is followed by a blank, then the bracket and a line end.
// The bits are read through operator().
std::ostream& operator<<(std::ostream& os, const MATRIZBIT& m) {
  for (int l = 0; l < m.nl(); ++l) {
    os << '[';
    for (int c = 0; c < m.nc(); ++c) os << (m(l, c) ? '1' : '0') << ' ';
    os << "]\n";
  }
  return os;
}

}  // namespace imagorix
