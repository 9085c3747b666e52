// Storage of the pixel blocks of the image classes.
//
// Small blocks come from the C heap, their pages taken at once. Large blocks
// are anonymous mappings offered to the kernel as huge pages: their pages
// are zero and become memory only when first written. A reader that fills
// rows as they arrive from a file therefore holds only the rows it has read,
// however large a picture the file's header claimed.
#pragma once
#include <climits>
#include <cstddef>
#include <memory>

namespace imagorix::detail {

// Whether an nl x nc picture's pixel count fits an int, as every image
// class keeps it: sizes of the classes (of either sign) and sizes read from a
// file as unsigned. A size beyond int does not fit, whatever the other.
constexpr bool pixels_cabem(long long nl, long long nc) {
  if (nl > INT_MAX || nl < INT_MIN || nc > INT_MAX || nc < INT_MIN) return false;
  const long long n = nl * nc;
  return n <= INT_MAX && n >= INT_MIN;
}

// Zeroed storage for a block of the given size, or null when there is none
// to be had; released by LIBERA with the same size.
void* aloca_pixels(std::size_t bytes) noexcept;
void libera_pixels(void* p, std::size_t bytes) noexcept;

struct LIBERA {
  std::size_t bytes = 0;
  void operator()(void* p) const noexcept { libera_pixels(p, bytes); }
};

// A pixel block of n elements of T, or null when there is none to be had.
template <class T>
std::unique_ptr<T[], LIBERA> bloco(std::size_t n) noexcept {
  const std::size_t bytes = sizeof(T) * n;
  return std::unique_ptr<T[], LIBERA>(static_cast<T*>(aloca_pixels(bytes)), LIBERA{bytes});
}

}  // namespace imagorix::detail
