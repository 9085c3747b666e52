// Storage of the pixel blocks of the image classes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/pixels.h"

namespace imagorix::detail {

namespace {
constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
// From here on a block is aligned and advised as huge pages: below it the
// rounding to whole huge pages would waste too much.
constexpr std::size_t GRANDE = std::size_t(4) << 20;
// From here on (below GRANDE) a block's pages are taken at once.
constexpr std::size_t MEDIO = std::size_t(256) << 10;

std::size_t arredonda(std::size_t bytes) { return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }
}  // namespace

void* aloca_pixels(std::size_t bytes) noexcept {
  if (bytes < GRANDE) {
    void* p = std::calloc(bytes ? bytes : 1, 1);
#ifdef MADV_POPULATE_WRITE
    // A block of this size is usually fresh from the kernel, and its pixels
    // are all written soon after: taking its pages in one call costs far less
    // than a fault for each (a video's frames are such blocks). Only advice:
    // an older kernel refuses it and the pages come one by one as before.
    if (p && bytes >= MEDIO) {
      static const auto PAGINA = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
      const auto inicio = (reinterpret_cast<std::uintptr_t>(p) + PAGINA - 1) & ~(PAGINA - 1);
      const auto fim = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(PAGINA - 1);
      if (fim > inicio) madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_POPULATE_WRITE);
    }
#endif
    return p;
  }
  // A mapping one huge page longer than needed, trimmed to an aligned
  // stretch: the kernel gives zero pages on first touch, so nothing is
  // cleared here and unwritten rows cost no memory.
  const std::size_t total = arredonda(bytes);
  if (total < bytes || total + HUGE_PAGE < total) return nullptr;
  void* m = mmap(nullptr, total + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(m);
  const auto inicio = (base + HUGE_PAGE - 1) & ~(std::uintptr_t{HUGE_PAGE} - 1);
  if (inicio > base) munmap(m, inicio - base);
  const std::uintptr_t sobra = base + total + HUGE_PAGE - (inicio + total);
  if (sobra) munmap(reinterpret_cast<void*>(inicio + total), sobra);
  void* p = reinterpret_cast<void*>(inicio);
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are off, the block is ordinary memory.
  // Only the whole huge pages the block fills: a huge page over its last
  // rows would make memory of up to 2 MiB the image never uses.
  if (const std::size_t cheias = bytes / HUGE_PAGE * HUGE_PAGE) madvise(p, cheias, MADV_HUGEPAGE);
#endif
  return p;
}

void libera_pixels(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes < GRANDE)
    std::free(p);
  else
    munmap(p, arredonda(bytes));
}

}  // namespace imagorix::detail
