// Region tags: where a page was changed.
//
// In the modes with a key file or a key pair the page is cut into a grid of
// regions, 128 x 128 pixels at the finest (256, 512, ... when the page
// cannot carry that many tags), the last row and column of regions taking
// the page's remainder. Each region hides a 16-bit tag in carriers of its
// own; the page's code (MAC or signature) lies in such regional carriers
// too, bit j in region j mod n. A change in one region moves only that
// region's carriers, so the others' tags are still read where they were
// written: comparing each stored tag with the tag of the region as it
// stands names the regions a change touched, and no others.
//
// A block belongs to the region holding its centre. A region's carriers
// come from a keyed walk over its blocks (a start and a step prime to
// their count): of its first Look * share blocks, the most uniform first
// (fewest neighbours of the minority colour), in walk order within each
// uniformity, the walk ending once enough of the most uniform are found.
// The first 16 carry the tag (most significant bit first, white for 1),
// the next ones the region's share of the code. They are left out of the
// page's carrier order, where the header, the place in a document and the
// compressed record lie as in other pages; the record begins with the
// regional carriers' own disagreement bits, so that the original comes
// back whole.
//
// With every regional carrier black, a region's digest is BLAKE2b (256
// bits, not keyed) of its pixels row by row, packed from its first column.
// The code covers the digests (so every pixel but the regional carriers);
// each tag (RegionTags, keymode.h) covers its region's digest and the
// code's bits it carries, and is made again when checking: a page verifies
// when its code matches and every tag does.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "carriers.h"
#include "image/imgbin.h"
#include "kova.h"

namespace kova {

inline constexpr int TagBits = 16;
// A region too small for its carriers: the grid is too fine for the page.
inline constexpr const char* TooFewBlocks = "Error: a region holds too few blocks for its tag";
// The finest region, in pixels.
inline constexpr int FinestRegion = 128;
// A region's carriers are the most uniform of the first Look times as many
// blocks of its walk.
inline constexpr int Look = 16;

// The regions of a page at grid level g: squares of 128 << g pixels.
struct GRID {
  int level = 0, size = FinestRegion;
  int nx = 1, ny = 1;  // regions across and down
  int nl = 0, nc = 0;  // the page

  static GRID Of(int level, int nl, int nc);
  // Levels g = 0 ... Levels - 1; the last is a single region.
  static int Levels(int nl, int nc);

  int regions() const { return nx * ny; }
  // Region r's pixels.
  AREA area(int r) const;
  int region_at(int row, int col) const;
};

using DIGEST = std::array<unsigned char, 32>;

// The regional carriers of a page for a grid, a carrier order's classes and
// a keyed rank, and a code of T bits.
class TAGGING {
 public:
  TAGGING(const CARRIERS& car, IMGBIN& img, const GRID& grid, std::uint64_t order_key, int T);

  const GRID& grid() const { return grid_; }
  int regions() const { return grid_.regions(); }
  // The regional carriers' blocks, which the page's carrier order leaves
  // out (CARRIERS::skip), and how many.
  std::vector<CARRIERS::LEFTOUT> left_out() const;
  int count() const { return static_cast<int>(spots_.size()); }

  // The regional carriers' disagreement bits, in order; and the carriers
  // given back from them.
  std::string disagreements() const;
  void restore(const std::string& bits);

  // What the regional carriers hold, in order ('1' white); every one black;
  // what they held put back.
  std::string values() const;
  void blank();
  void put(const std::string& values);
  // The stored tags and the code's bits, from what the carriers hold.
  std::vector<std::uint16_t> tags_in(const std::string& values) const;
  std::string code_in(const std::string& values) const;
  void write_tags(const std::vector<std::uint16_t>& tags);
  void write_code(const std::string& code);
  // The block of region r's carrier j (the tag's bits first).
  int carrier_block(int r, int j) const { return at(r, j).block; }
  // The code's bits each region carries, in order (bit j in region j mod
  // the regions).
  std::vector<std::string> code_by_region(const std::string& code) const;

  // Each region's digest, as the page stands (regional carriers blank).
  std::vector<DIGEST> digests() const;

 private:
  // A carrier: its block, the page word holding its centre and the bit,
  // its class and the class's count of black neighbours.
  struct SPOT {
    int block = 0;
    std::size_t word = 0;
    std::uint32_t mask = 0;
    std::uint8_t klass = 0, black = 0;
  };
  SPOT spot(int k) const;
  const SPOT& at(int r, int j) const { return spots_[static_cast<std::size_t>(first_[r] + j)]; }
  bool get(const SPOT& s) const { return (img_.row(0)[s.word] & s.mask) != 0; }
  void set(const SPOT& s, bool white) {
    std::uint32_t& w = img_.row(0)[s.word];
    w = white ? w | s.mask : w & ~s.mask;
  }

  const CARRIERS& car_;
  IMGBIN& img_;
  GRID grid_;
  int T_;
  std::vector<int> first_;    // where each region's carriers begin in spots_
  std::vector<SPOT> spots_;   // the carriers, region after region, each in its order
};

// The regional carriers' disagreement bits as the record holds them, before
// the rest of it: a bit set when they are coded inverted ('0' for '1'),
// the Golomb parameter that codes them shortest (2 ... 33) less 2 in 5
// bits, the code's length in 20 bits, then the code. And back: the bits,
// and what follows (false when the record does not hold them).
inline constexpr int RegionalRecordFields = 26;
std::string RegionalRecord(const std::string& bits);
bool ReadRegionalRecord(const std::string& record, std::string& bits, std::string& rest);

// A block's keyed rank within its region.
std::uint64_t RegionRank(std::uint64_t order_key, int block);

// The regions whose stored tag differs from the tag of the region as it
// stands, as areas.
std::vector<AREA> ChangedAreas(const GRID& grid, const std::vector<std::uint16_t>& stored,
                               const std::vector<std::uint16_t>& now);


}  // namespace kova
