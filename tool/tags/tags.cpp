// Region tags: the grid, the regional carriers, the regions' digests and the
// report of the regions a change touched.
#include "tags/tags.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/bitref.h"
#include "base/erro.h"
#include "bitstr.h"
#include "golomb.h"
#include "image/linhabin.h"
#include "payload.h"

namespace kova {

GRID GRID::Of(int level, int nl, int nc) {
  GRID g;
  g.level = level;
  g.size = FinestRegion << level;
  g.nl = nl;
  g.nc = nc;
  g.nx = std::max(1, nc / g.size);
  g.ny = std::max(1, nl / g.size);
  return g;
}

int GRID::Levels(int nl, int nc) {
  int g = 0;
  while ((FinestRegion << g) <= std::max(nl, nc) / 2) ++g;
  return g + 1;
}

AREA GRID::area(int r) const {
  const int i = r / nx, j = r % nx;
  AREA a;
  a.row0 = i * size;
  a.row1 = (i == ny - 1 ? nl : (i + 1) * size) - 1;
  a.col0 = j * size;
  a.col1 = (j == nx - 1 ? nc : (j + 1) * size) - 1;
  return a;
}

int GRID::region_at(int row, int col) const {
  return std::min(ny - 1, row / size) * nx + std::min(nx - 1, col / size);
}

std::uint64_t RegionRank(std::uint64_t order_key, int block) {
  // A 64-bit mixing of the block's index with the key (splitmix64's).
  std::uint64_t z = order_key + static_cast<std::uint64_t>(block) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

TAGGING::TAGGING(const CARRIERS& car, IMGBIN& img, const GRID& grid, std::uint64_t order_key, int T)
    : car_(car), img_(img), grid_(grid), T_(T) {
  const int n = grid.regions();
  const int bpr = car.blocks_per_row(), bpc = car.blocks() / std::max(1, bpr);
  // How far from uniform a class's neighbourhood is: 0 when the eight
  // neighbours are all one colour, up to 4. The centres of the most uniform
  // blocks are the ones their neighbours predict best, so that the record
  // of what they held, which the page's record begins with, compresses well.
  std::uint8_t uniform[256];
  for (int c = 0; c < 256; ++c) uniform[c] = static_cast<std::uint8_t>(std::min(car.class_black(c), 8 - car.class_black(c)));
  first_.assign(static_cast<std::size_t>(n) + 1, 0);
  // The blocks whose centre lies in region r, numbered row by row: rows
  // bi0 to bi1 - 1 and columns bj0 to bj1 - 1 of blocks.
  struct BLOCKS {
    int bi0, bi1, bj0, bj1;
  };
  const auto blocks = [&](int r) {
    const AREA a = grid.area(r);
    return BLOCKS{(a.row0 + 1) / 3, std::min(bpc, (a.row1 + 2) / 3), (a.col0 + 1) / 3, std::min(bpr, (a.col1 + 2) / 3)};
  };
  // The walk reads a region's classes all over: they are fetched while the
  // region before it is walked, every row of them.
  const auto fetch = [&](const BLOCKS& b) {
    for (int bi = b.bi0; bi < b.bi1; ++bi)
      car.prefetch_class(bi * bpr + b.bj0), car.prefetch_class(bi * bpr + b.bj1 - 1);
  };
  // The blocks found of each uniformity, share places each and one more
  // where those found past the share go.
  std::vector<int> found;
  BLOCKS next = blocks(0);
  fetch(next);
  for (int r = 0; r < n; ++r) {
    const int share = TagBits + T / n + (r < T % n ? 1 : 0);
    const BLOCKS b = next;
    if (r + 1 < n) fetch(next = blocks(r + 1));
    const int width = std::max(0, b.bj1 - b.bj0), height = std::max(0, b.bi1 - b.bi0);
    const std::int64_t m = static_cast<std::int64_t>(height) * width;
    if (m < share) imagorix::erro(TooFewBlocks);
    // The region's keyed walk over its blocks: i-th step, block (a i + b)
    // mod m, a prime to m.
    const std::uint64_t kr = RegionRank(order_key, r);
    std::int64_t step = static_cast<std::int64_t>(kr % static_cast<std::uint64_t>(m > 1 ? m - 1 : 1)) + 1;
    while (std::gcd(step, m) != 1) step = step % m + 1;
    const std::int64_t start = static_cast<std::int64_t>((kr >> 32) % static_cast<std::uint64_t>(m));
    // The carriers: the blocks of the walk's first Look * share steps in
    // order of uniformity, then of the walk; the walk stops sooner once
    // enough of the most uniform blocks are found. It moves by rows and
    // columns, the step split likewise: at = i w + j.
    const int places = share + 1;
    found.resize(5 * static_cast<std::size_t>(places));
    int count[5] = {};
    const int di = static_cast<int>(step / width), dj = static_cast<int>(step % width);
    int i = static_cast<int>(start / width), j = static_cast<int>(start % width);
    const int base = b.bi0 * bpr + b.bj0;
    const std::int64_t steps = std::min<std::int64_t>(m, static_cast<std::int64_t>(Look) * share);
    for (std::int64_t s = 0; s < steps; ++s) {
      const int k = base + i * bpr + j;
      const int u = uniform[car.block_class(k)];
      const int c = count[u];
      found[static_cast<std::size_t>(u * places + c)] = k;
      count[u] = c + (c < share);
      if (count[0] == share) break;
      j += dj;
      i += di;
      const bool passa = j >= width;
      j -= passa ? width : 0;
      i += passa;
      i -= i >= height ? height : 0;
    }
    for (int u = 0; u < 5; ++u)
      for (int i = 0; i < count[u] && static_cast<int>(spots_.size()) - first_[r] < share; ++i)
        spots_.push_back(spot(found[static_cast<std::size_t>(u * places + i)]));
    first_[r + 1] = static_cast<int>(spots_.size());
  }
}

TAGGING::SPOT TAGGING::spot(int k) const {
  const int bpr = car_.blocks_per_row();
  const int l = 3 * (k / bpr) + 1, c = 3 * (k % bpr) + 1;
  SPOT s;
  s.block = k;
  s.word = static_cast<std::size_t>(img_.row(l) - img_.row(0)) + static_cast<std::size_t>(c >> 5);
  s.mask = 0x80000000u >> (c & 31);
  s.klass = static_cast<std::uint8_t>(car_.block_class(k));
  s.black = static_cast<std::uint8_t>(car_.class_black(s.klass));
  return s;
}

std::vector<CARRIERS::LEFTOUT> TAGGING::left_out() const {
  std::vector<CARRIERS::LEFTOUT> b;
  b.reserve(spots_.size());
  for (const SPOT& s : spots_) b.push_back({s.block, s.klass});
  return b;
}

std::string TAGGING::disagreements() const {
  std::string s;
  s.reserve(spots_.size());
  for (const SPOT& p : spots_) s.push_back(DisagreementBit(get(p), p.black));
  return s;
}

void TAGGING::restore(const std::string& bits) {
  for (std::size_t i = 0; i < spots_.size() && i < bits.size(); ++i)
    set(spots_[i], RestoredCentre(bits[i], spots_[i].black));
}

void TAGGING::blank() {
  for (const SPOT& p : spots_) set(p, false);
}

std::string TAGGING::values() const {
  std::string s;
  s.reserve(spots_.size());
  for (const SPOT& p : spots_) s.push_back(get(p) ? '1' : '0');
  return s;
}

void TAGGING::put(const std::string& values) {
  for (std::size_t i = 0; i < spots_.size() && i < values.size(); ++i) set(spots_[i], values[i] == '1');
}

std::vector<std::uint16_t> TAGGING::tags_in(const std::string& values) const {
  std::vector<std::uint16_t> t(static_cast<std::size_t>(regions()));
  for (int r = 0; r < regions(); ++r)
    for (int b = 0; b < TagBits; ++b)
      t[r] = static_cast<std::uint16_t>(t[r] << 1 | (values[static_cast<std::size_t>(first_[r] + b)] == '1' ? 1 : 0));
  return t;
}

void TAGGING::write_tags(const std::vector<std::uint16_t>& tags) {
  for (int r = 0; r < regions(); ++r)
    for (int b = 0; b < TagBits; ++b) set(at(r, b), (tags[r] >> (TagBits - 1 - b)) & 1);
}

std::string TAGGING::code_in(const std::string& values) const {
  std::string s(static_cast<std::size_t>(T_), '0');
  for (int j = 0; j < T_; ++j)
    s[j] = values[static_cast<std::size_t>(first_[j % regions()] + TagBits + j / regions())];
  return s;
}

std::vector<std::string> TAGGING::code_by_region(const std::string& code) const {
  std::vector<std::string> b(static_cast<std::size_t>(regions()));
  for (std::size_t j = 0; j < code.size(); ++j) b[j % b.size()].push_back(code[j]);
  return b;
}

void TAGGING::write_code(const std::string& code) {
  for (int j = 0; j < T_; ++j) set(at(j % regions(), TagBits + j / regions()), code[j] == '1');
}

std::vector<DIGEST> TAGGING::digests() const {
  std::vector<DIGEST> d(static_cast<std::size_t>(regions()));
  // The columns of the regions across: each begins on a word (its first
  // column is a multiple of 128).
  struct COLUMNS {
    int word0, words, bytes;
    std::uint32_t last;  // the last word's pixels inside the region
  };
  std::vector<COLUMNS> cols(static_cast<std::size_t>(grid_.nx));
  for (int x = 0; x < grid_.nx; ++x) {
    const AREA a = grid_.area(x);
    const int width = a.col1 - a.col0 + 1;
    cols[x] = {a.col0 / 32, (width + 31) / 32, (width + 7) / 8, imagorix::mascara_final(width)};
  }
  // A band of regions at a time, its rows read in turn, each row's share
  // of every region copied to that region's bytes; then each is hashed.
  // Whole words are written and a row then moved on by its bytes: the
  // bytes past a row's end are the next row's to overwrite, the last
  // region's 4 more.
  std::vector<unsigned char> buf;
  std::vector<std::size_t> at(static_cast<std::size_t>(grid_.nx) + 1);
  for (int y = 0; y < grid_.ny; ++y) {
    const AREA band = grid_.area(y * grid_.nx);
    const int rows = band.row1 - band.row0 + 1;
    for (int x = 0; x < grid_.nx; ++x) at[x + 1] = at[x] + static_cast<std::size_t>(rows) * cols[x].bytes;
    buf.resize(at[grid_.nx] + 4);
    for (int l = 0; l < rows; ++l) {
      const std::uint32_t* w = img_.row(band.row0 + l);
      for (int x = 0; x < grid_.nx; ++x) {
        // Each word as its four bytes, first pixel in the top bit of the
        // first.
        const COLUMNS& c = cols[x];
        const std::uint32_t* v = w + c.word0;
        unsigned char* p = buf.data() + at[x] + static_cast<std::size_t>(l) * c.bytes;
        for (int i = 0; i + 1 < c.words; ++i) {
          const std::uint32_t b = __builtin_bswap32(v[i]);
          std::memcpy(p + 4 * i, &b, 4);
        }
        const std::uint32_t b = __builtin_bswap32(v[c.words - 1] & c.last);
        std::memcpy(p + 4 * (c.words - 1), &b, 4);
      }
    }
    for (int x = 0; x < grid_.nx; ++x) {
      DIGEST& out = d[static_cast<std::size_t>(y * grid_.nx + x)];
      crypto_generichash(out.data(), out.size(), buf.data() + at[x], at[x + 1] - at[x], nullptr, 0);
    }
  }
  return d;
}

namespace {

// The shortest Golomb code of bits: its parameter and length.
std::pair<int, long long> ShortestCode(const std::string& bits, char one) {
  // The runs of zeros encode codes (each closed by a '1', the last by the
  // one encode supposes), counted by length once: short ones in a table,
  // the few long ones listed; then each parameter's length.
  constexpr long long Short = 1024;
  std::vector<long long> times(Short, 0), longer;
  long long r = 0;
  const auto run = [&](long long q) {
    if (q < Short) ++times[static_cast<std::size_t>(q)];
    else longer.push_back(q);
  };
  for (char ch : bits)
    if (ch == one) {
      run(r);
      r = 0;
    } else {
      ++r;
    }
  if (bits.empty() || bits.back() != one) run(r);
  int best = MinM;
  long long shortest = -1;
  for (int m = MinM; m <= MaxM; ++m) {
    int b = 0;
    while ((1 << b) < m) ++b;
    const int t = (1 << b) - m;
    const auto length = [&](long long q) { return q / m + 1 + (q % m < t ? b - 1 : b); };
    long long n = 1;
    for (long long q = 0; q < Short; ++q)
      if (times[static_cast<std::size_t>(q)]) n += times[static_cast<std::size_t>(q)] * length(q);
    for (long long q : longer) n += length(q);
    if (shortest < 0 || n < shortest) shortest = n, best = m;
  }
  return {best, shortest};
}

std::string Inverted(std::string bits) {
  for (char& c : bits) c = c == '1' ? '0' : '1';
  return bits;
}

}  // namespace

std::string RegionalRecord(const std::string& bits) {
  // Carriers whose neighbours mislead (a dithered picture) disagree more
  // often than not: their bits are coded inverted, the long runs then of
  // agreements.
  const auto [m0, n0] = ShortestCode(bits, '1');
  const auto [m1, n1] = ShortestCode(bits, '0');
  const bool inverted = n1 < n0;
  const std::string code = inverted ? GOLOMB(m1).encode(Inverted(bits)) : GOLOMB(m0).encode(bits);
  if (code.size() >= (std::size_t{1} << 20)) imagorix::erro(ImpossibleMessage);
  return std::string(1, inverted ? '1' : '0') + bitstr((inverted ? m1 : m0) - MinM, MBits) +
         bitstr(static_cast<int>(code.size()), 20) + code;
}

bool ReadRegionalRecord(const std::string& record, std::string& bits, std::string& rest) {
  if (record.size() < static_cast<std::size_t>(RegionalRecordFields)) return false;
  const bool inverted = record[0] == '1';
  const int m = bitval(record.substr(1, MBits)) + MinM;
  const std::size_t n = static_cast<std::size_t>(bitval(record.substr(1 + MBits, 20)));
  if (record.size() < RegionalRecordFields + n) return false;
  bits = GOLOMB(m).decode(record.substr(RegionalRecordFields, n));
  if (inverted) bits = Inverted(std::move(bits));
  rest = record.substr(RegionalRecordFields + n);
  return true;
}

std::vector<AREA> ChangedAreas(const GRID& grid, const std::vector<std::uint16_t>& stored,
                               const std::vector<std::uint16_t>& now) {
  std::vector<AREA> a;
  for (int r = 0; r < grid.regions(); ++r)
    if (stored[r] != now[r]) a.push_back(grid.area(r));
  return a;
}

std::string DescribeAreas(const std::vector<AREA>& areas) {
  // A line stays readable: past a dozen regions, how many more.
  constexpr std::size_t Most = 12;
  std::string s;
  for (std::size_t i = 0; i < areas.size() && i < Most; ++i) {
    const AREA& a = areas[i];
    if (!s.empty()) s += "; ";
    s += "rows " + std::to_string(a.row0) + "-" + std::to_string(a.row1) + ", columns " + std::to_string(a.col0) +
         "-" + std::to_string(a.col1);
  }
  if (areas.size() > Most) s += "; and " + std::to_string(areas.size() - Most) + " regions more";
  return s;
}

}  // namespace kova
