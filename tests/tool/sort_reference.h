// The sorted block list of an image for a key, built the plain way, as the
// yardstick of CARRIERS' order: one entry (VIS, black neighbours, rank,
// index) per block in index order, one rnd.next() % nb per block after
// rnd.seed(key), then quicksort. An image with no whole block gives an
// empty list.
#pragma once
#include "base/vetor.h"
#include "carriers.h"
#include "random/random.h"

namespace kova {

inline VETOR<PONTOI4> SortBlocks(const IMGBIN& img, const VETOR<int>& vis, int key) {
  const int bpr = img.nc() / 3, bpc = img.nl() / 3;
  const int nb = img.nl() < 3 || img.nc() < 3 ? 0 : bpc * bpr;
  VETOR<PONTOI4> blocks(nb > 0 ? nb : 0);
  if (nb <= 0) return blocks;
  imagorix::rnd.seed(key);
  for (int k = 0; k < nb; ++k) {
    const int r = 3 * (k / bpr) + 1, c = 3 * (k % bpr) + 1;
    blocks(k) = PONTOI4(VisScore(vis, img, r, c), BlackNeighbours(img, r, c),
                        imagorix::rnd.next() % nb, k);
  }
  imagorix::quicksort(blocks, 0, nb - 1);
  return blocks;
}

}  // namespace kova
