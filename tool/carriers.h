// Which block centres carry the watermark, and in which order.
//
// The image is tiled with 3x3 blocks; block (bi, bj) covers rows 3bi ... 3bi+2
// and columns 3bj ... 3bj+2, has index k = bi * (nc div 3) + bj and its centre
// at (3bi+1, 3bj+1). Rows and columns past the last whole block belong to none.
// Each block is scored by how visible a change of its centre would be (VIS,
// from its 3x3 pattern) and the blocks are sorted: least visible first, then
// fewest black neighbours, then a rank drawn from the key, then the index.
// A block's neighbourhood lies inside the block, so changing centres never
// changes the order: the verifier rebuilds from the marked image exactly the
// order the signer used.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ponto.h"
#include "base/vetor.h"
#include "image/img.h"
#include "image/imgbin.h"

namespace kova {

using imagorix::IMGBIN;
using imagorix::IMGGRY;
using imagorix::PONTOI4;
using imagorix::VETOR;

// What a position past the end of the carrier list ends with: the bounds
// message of the block list, which the search gives too when it sees ahead
// that a region would run past the end.
inline constexpr const char* IndexMessage = imagorix::VETOR_INDICE;

// Room in the template table: fifteen base templates take 240 entries.
inline constexpr int maximo = 600;

// Base template i (0 ... 14) as a 3x3 grey image: 0 must be black, 255 must
// be white, 128 is don't care (the centre always is). Its score is 10(i+1).
IMGGRY BaseTemplate(int i);

// Appends t and its variants, all with the given score, at templates[count],
// ... and advances count by 16: t and its three quarter turns, their
// complements, then the same for t upside down.
void AddVariants(VETOR<IMGGRY>& templates, int& count, VETOR<int>& scores, int score,
                 const IMGGRY& t);

// True when every cell where both p and t are 0 or 255 agrees; any other
// value in t (or p) matches anything. Both must have the same size.
bool Matches(const IMGGRY& p, const IMGGRY& t);

// The 512 VIS scores indexed by neighbourhood code: each is the score of the
// first template, in ascending score order, that matches the pattern.
VETOR<int> MakeVisTable();

// MakeVisTable's table, built on first use and kept: it depends on nothing
// but the templates. Built from the templates as bit masks, which is far
// quicker than matching them as images.
const VETOR<int>& VisTable();

// The nine pixels around and at (r, c) row by row, top-left in bit 8 and the
// pixel itself in bit 4, white as 1; outside the image the background counts.
int NeighbourhoodCode(const IMGBIN& img, int r, int c);

int VisScore(const VETOR<int>& vis, const IMGBIN& img, int r, int c);

// Black pixels among the eight around (r, c).
int BlackNeighbours(const IMGBIN& img, int r, int c);

// Majority prediction of a centre with z black neighbours: black (0) when
// z > 4, white (1) otherwise, a 4-4 tie included.
inline bool Predicted(int z) { return z <= 4; }
// '1' when the centre differs from its prediction.
inline char DisagreementBit(bool centre, int z) { return centre != Predicted(z) ? '1' : '0'; }
// The centre that gives this disagreement bit.
inline bool RestoredCentre(char bit, int z) { return bit == '1' ? !Predicted(z) : Predicted(z); }

namespace detail {

// What a pass over the blocks keeps of a run of them: classes c0 ... c0 +
// span, and in class c0 + lo_class only those whose reduced draw f (see
// CARRIERS) is lo_f or more, in class c0 + hi_class only those whose f is
// below hi_f. A bound that takes a whole class has a class number no block
// has (256).
struct BOUNDS {
  unsigned c0, span, lo_class, hi_class;
  std::uint64_t lo_f, hi_f, modnb;
};

// For the n <= 256 blocks of one run, of classes cls[0 ... n-1], whose draws
// are base * power[i] modulo 2^31 - 1: f[i] = modnb * draw mod 2^64, keep[i]
// 1 for the blocks kept, and how many blocks of class c0 lie below the lower
// bound, returned. FlagRunWide is the same worked out four blocks at a time,
// or null where the processor cannot.
using FLAG_RUN = int (*)(const std::uint8_t* cls, int n, std::uint32_t base, const std::uint32_t* power,
                         const BOUNDS& b, std::uint64_t* f, std::uint8_t* keep);
int FlagRunPlain(const std::uint8_t* cls, int n, std::uint32_t base, const std::uint32_t* power, const BOUNDS& b,
                 std::uint64_t* f, std::uint8_t* keep);
FLAG_RUN FlagRunWide();

}  // namespace detail

// The carriers of an image: position p is the centre of the block of entry p
// of the sorted block list. Positions are checked against the list, so a
// position past the last block ends the program with the list's index
// message. The image must outlive this object and keep its size.
//
// Only a few stretches of the list are ever read (the first positions, the
// payload region), so the list is never built whole. One pass over the page
// gives every block its class, the (VIS, black neighbours) pair numbered in
// ascending order, and counts the blocks of each class: where each class's
// group begins in the list is then known. A stretch of the list is made
// when a position in it is first asked for: the blocks whose (class, rank)
// lies between two bounds are picked out, ranked and sorted, and the number
// of blocks of the first class below the lower bound says where the stretch
// begins. A block's rank is its draw of the key's sequence, found directly
// from its index (the generator multiplies by a constant, so draw k is the
// first draw times a power of it), so only the blocks picked out are ranked.
// The stretch holding position 0 is kept, and the two used last; the order
// is the one of the plain sort (tests/tool/sort_reference.h).
class CARRIERS {
 public:
  // Positions in a stretch, about; the tests give far smaller ones so that
  // small images have many.
  static constexpr int Stretch = 32768;

  CARRIERS(IMGBIN& img, const VETOR<int>& vis, int key, int stretch = Stretch);

  // Positions in the order: every block, or those not skipped (see skip).
  int n() const { return nb_ - skipped_; }
  // Entry p of the sorted list: (VIS, black neighbours, rank, index).
  PONTOI4 entry(int p) const;

  int row(int p) const { return 3 * (index(p) / bpr_) + 1; }
  int col(int p) const { return 3 * (index(p) % bpr_) + 1; }
  int vis(int p) const { return class_vis_[klass(p)]; }
  int black(int p) const { return class_black_[klass(p)]; }

  // The carrier pixel, white true.
  bool get(int p) const { return img_.get(row(p), col(p)); }
  void set(int p, bool white) { img_.set(row(p), col(p), white); }

  char disagreement(int p) const { return DisagreementBit(get(p), black(p)); }
  void restore(int p, char bit) { set(p, RestoredCentre(bit, black(p))); }

  // How many passes over the blocks made stretches so far (for the tests).
  int passes() const { return passes_; }

  // Leaves blocks out of the order (each given with its class, which the
  // caller has at hand): position p is then the p-th block of the order
  // that is not left out. For the blocks a page's region tags take.
  struct LEFTOUT {
    int block, klass;
  };
  void skip(const std::vector<LEFTOUT>& blocks);

  // What the pass over the blocks found: every block, by index, and its
  // class, the classes numbering the (VIS, black neighbours) pairs in
  // ascending order.
  int blocks() const { return nb_; }
  int blocks_per_row() const { return bpr_; }
  int block_class(int k) const { return class_[static_cast<std::size_t>(k)]; }
  void prefetch_class(int k) const { __builtin_prefetch(&class_[static_cast<std::size_t>(k)]); }
  int class_black(int c) const { return class_black_[c]; }

 private:
  // An entry packed as class << 56 | rank << 28 | index: an image holds
  // fewer than 2^31 pixels, so nb < 2^28, and there are at most 144 classes.
  static constexpr int FIELD = 28;
  // Positions first ... first + words.size() - 1 of the list: the entries
  // below the bound (c1, r1) in (class, rank) order and above another.
  struct STRETCH {
    int first = 0;
    int c1 = 0;
    std::int64_t r1 = 0;
    std::vector<std::uint64_t> words;
    unsigned used = 0;  // when last asked for, for keeping the recent ones
    bool holds(int p) const { return p >= first && p - first < static_cast<int>(words.size()); }
  };
  std::uint64_t word(int p) const;
  std::uint64_t entry_word(int q) const;  // position q of the whole order
  int index(int p) const { return static_cast<int>(word(p) & ((1u << FIELD) - 1)); }
  int klass(int p) const { return static_cast<int>(word(p) >> (2 * FIELD)); }
  const STRETCH& make(int p) const;
  // The entries whose (class, rank) lies from (c0, r0) up to but not
  // including (c1, r1), sorted, into s; s.first is where they begin.
  void pick(STRETCH& s, int c0, std::int64_t r0, int c1, std::int64_t r1) const;
  // Block k's draw of the key's sequence, before reduction modulo nb.
  std::uint32_t draw(int k) const;

  IMGBIN& img_;
  int bpr_ = 0;  // blocks per row
  int nb_ = 0;
  int stretch_ = Stretch;
  int class_vis_[512] = {}, class_black_[512] = {};
  std::vector<int> start_;                  // where each class's group begins; one past the last
  std::unique_ptr<std::uint8_t[]> class_;   // of every block
  // Draw k + 1 of the key's sequence, the rank of block k before reduction
  // modulo nb, is base_[k / 256] * power_[k % 256] modulo 2^31 - 1.
  std::vector<std::uint32_t> base_;
  std::uint32_t power_[256] = {};
  std::uint64_t modnb_ = 0;                 // 2^64 / nb rounded up, for the reduction
  mutable STRETCH kept_[3];                 // [0] holds position 0
  mutable unsigned clock_ = 0;
  mutable int last_ = 0;                    // the stretch asked for last
  mutable int passes_ = 0;
  // An entry of the whole order, as pick makes it, from the block and its
  // class.
  std::uint64_t entry_of(int k, int klass) const;

  std::vector<std::uint64_t> skip_;             // the blocks left out, a bit each (k % 64 of word k / 64)
  std::vector<std::uint64_t> skipped_entries_;  // their entries
  int skipped_ = 0;
  mutable int last_p_ = -1, last_q_ = -1;  // the last position asked for, and its place in the whole order
};

}  // namespace kova
