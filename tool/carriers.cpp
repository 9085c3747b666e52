// Which block centres carry the watermark, and in which order.
#include "carriers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/erro.h"
#include "random/random.h"

namespace kova {

namespace {

// Rows top to bottom, cells left to right: 0 black, 1 white, x don't care.
const char* const base_templates[15] = {
    "00x" "0x1" "x11",  // 10
    "111" "1x0" "101",  // 20
    "111" "1x1" "101",  // 30
    "001" "0x1" "11x",  // 40
    "111" "0x0" "101",  // 50
    "110" "0x1" "xxx",  // 60
    "110" "1x1" "0xx",  // 70
    "111" "1x0" "01x",  // 80
    "111" "1x1" "100",  // 90
    "000" "xxx" "111",  // 100
    "x1x" "0x0" "x1x",  // 110
    "111" "1x1" "010",  // 120
    "101" "0x0" "101",  // 130
    "111" "1x1" "110",  // 140
    "000" "0x0" "000",  // 150
};

// Quarter turn: cell (i, j) goes to (2 - j, i).
IMGGRY turn(const IMGGRY& t) {
  IMGGRY r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(2 - j, i) = t(i, j);
  return r;
}

// Upside down: row i goes to row 2 - i.
IMGGRY flip(const IMGGRY& t) {
  IMGGRY r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(2 - i, j) = t(i, j);
  return r;
}

// Every cell byte negated: 0 and 255 swap, 128 becomes 127 (still don't care).
IMGGRY complement(const IMGGRY& t) {
  IMGGRY r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = static_cast<imagorix::BYTE>(~t(i, j));
  return r;
}

}  // namespace

IMGGRY BaseTemplate(int i) {
  if (i < 0 || i >= 15) imagorix::erro("Error: no such base template");
  IMGGRY t(3, 3);
  for (int k = 0; k < 9; ++k) {
    const char ch = base_templates[i][k];
    t(k / 3, k % 3) = ch == '0' ? 0 : ch == '1' ? 255 : 128;
  }
  return t;
}

void AddVariants(VETOR<IMGGRY>& templates, int& count, VETOR<int>& scores, int score,
                 const IMGGRY& t) {
  if (templates.n() <= count + 15) imagorix::erro("Error: The constant 'maximo' should be increased");
  IMGGRY turns[8];
  turns[0] = t;
  turns[4] = flip(t);
  for (int h = 0; h < 8; h += 4)
    for (int q = 1; q < 4; ++q) turns[h + q] = turn(turns[h + q - 1]);
  for (int h = 0; h < 8; h += 4) {
    for (int q = 0; q < 4; ++q) {
      templates(count) = turns[h + q];
      scores(count++) = score;
    }
    for (int q = 0; q < 4; ++q) {
      templates(count) = complement(turns[h + q]);
      scores(count++) = score;
    }
  }
}

bool Matches(const IMGGRY& p, const IMGGRY& t) {
  if (p.nl() != t.nl() || p.nc() != t.nc()) imagorix::erro("Erro: bate");
  const auto fixed = [](imagorix::BYTE v) { return v == 0 || v == 255; };
  for (int i = 0; i < p.nl(); ++i)
    for (int j = 0; j < p.nc(); ++j)
      if (fixed(p(i, j)) && fixed(t(i, j)) && p(i, j) != t(i, j)) return false;
  return true;
}

VETOR<int> MakeVisTable() {
  VETOR<IMGGRY> templates(maximo);
  VETOR<int> scores(maximo);
  int count = 0;
  for (int i = 0; i < 15; ++i) AddVariants(templates, count, scores, 10 * (i + 1), BaseTemplate(i));

  VETOR<int> vis(512);
  IMGGRY pattern(3, 3);
  for (int code = 0; code < 512; ++code) {
    for (int k = 0; k < 9; ++k) pattern(k / 3, k % 3) = (code >> (8 - k)) & 1 ? 255 : 0;
    vis(code) = 512;
    for (int t = 0; t < count; ++t) {
      if (Matches(pattern, templates(t))) {
        vis(code) = scores(t);
        break;
      }
    }
  }
  return vis;
}

const VETOR<int>& VisTable() {
  // MakeVisTable's rule with each template as two 9-bit masks, its fixed
  // cells and their colours: a pattern, all of whose cells are fixed,
  // matches when it agrees on the template's fixed cells.
  static const VETOR<int> vis = [] {
    VETOR<IMGGRY> templates(maximo);
    VETOR<int> scores(maximo);
    int count = 0;
    for (int i = 0; i < 15; ++i) AddVariants(templates, count, scores, 10 * (i + 1), BaseTemplate(i));
    std::vector<unsigned> fixed(static_cast<std::size_t>(count), 0), white(fixed);
    for (int t = 0; t < count; ++t)
      for (int k = 0; k < 9; ++k) {
        const imagorix::BYTE v = templates(t)(k / 3, k % 3);
        if (v == 0 || v == 255) fixed[t] |= 1u << (8 - k);
        if (v == 255) white[t] |= 1u << (8 - k);
      }
    VETOR<int> v(512);
    for (unsigned code = 0; code < 512; ++code) {
      v(code) = 512;
      for (int t = 0; t < count; ++t)
        if (((code ^ white[t]) & fixed[t]) == 0) {
          v(code) = scores(t);
          break;
        }
    }
    return v;
  }();
  return vis;
}

int NeighbourhoodCode(const IMGBIN& img, int r, int c) {
  int code = 0;
  if (r >= 1 && r + 1 < img.nl() && c >= 1 && c + 1 < img.nc()) {
    for (int l = r - 1; l <= r + 1; ++l)
      for (int k = c - 1; k <= c + 1; ++k) code = 2 * code + img.get(l, k);
  } else {
    for (int l = r - 1; l <= r + 1; ++l)
      for (int k = c - 1; k <= c + 1; ++k) code = 2 * code + img(l, k);
  }
  return code;
}

int VisScore(const VETOR<int>& vis, const IMGBIN& img, int r, int c) {
  return vis(NeighbourhoodCode(img, r, c));
}

int BlackNeighbours(const IMGBIN& img, int r, int c) {
  return 8 - std::popcount(static_cast<unsigned>(NeighbourhoodCode(img, r, c) & ~16));
}

namespace {

using imagorix::RANDOM;

// a * b modulo 2^31 - 1, for a and b below it: 2^31 is 1 modulo 2^31 - 1,
// so the high part of the product adds to the low part.
inline std::uint32_t mulmod(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t x = std::uint64_t{a} * b;
  std::uint32_t r = static_cast<std::uint32_t>((x & RANDOM::M) + (x >> 31));
  if (r >= static_cast<std::uint32_t>(RANDOM::M)) r -= RANDOM::M;
  return r;
}

// 64 pixels of a row from column c on, column c in the top bit; the words
// past the row's end read as 0.
inline std::uint64_t window64(const std::uint32_t* row, int wpr, int c) {
  const int i = c >> 5, s = c & 31;
  const std::uint64_t w1 = i + 1 < wpr ? row[i + 1] : 0;
  std::uint64_t x = std::uint64_t{row[i]} << 32 | w1;
  if (s) x = x << s | (i + 2 < wpr ? row[i + 2] : 0u) >> (32 - s);
  return x;
}

// A 64-pixel window holds 21 whole blocks, in its top 63 bits; block j's
// three columns are bits 63 - 3j ... 61 - 3j.
constexpr int PerWindow = 21;
constexpr std::uint64_t Top63 = ~std::uint64_t{0} << 1;
// The centre column of each of the 21 blocks.
constexpr std::uint64_t Centres = [] {
  std::uint64_t m = 0;
  for (int j = 0; j < PerWindow; ++j) m |= std::uint64_t{1} << (62 - 3 * j);
  return m;
}();

// Three neighbouring blocks' pixels of one row (9 bits, the first block
// highest) as their parts of three neighbourhood codes without the centre,
// one byte each, the first block in the low byte: the top row's three
// pixels in bits 7 ... 5, the middle row's outer two in bits 4 and 3, the
// bottom row's three in bits 2 ... 0.
template <int ROW>
constexpr std::array<std::uint32_t, 512> Triples() {
  std::array<std::uint32_t, 512> t{};
  for (unsigned g = 0; g < 512; ++g)
    for (unsigned j = 0; j < 3; ++j) {
      const unsigned h = g >> (6 - 3 * j) & 7;
      const unsigned part = ROW == 0 ? h << 5 : ROW == 1 ? ((h >> 2) << 4 | (h & 1) << 3) : h;
      t[g] |= part << (8 * j);
    }
  return t;
}
constexpr auto Top = Triples<0>(), Middle = Triples<1>(), Bottom = Triples<2>();

// The classes of the 21 blocks of a window, rows a, b and d, into cls[0 ...
// 20], three blocks at a time through the tables above and class8, the
// class of each centreless code. Counted in two tallies, so that
// neighbouring blocks of one class do not wait on each other.
template <std::size_t... T>
inline void classify_window(std::uint64_t a, std::uint64_t b, std::uint64_t d, const std::uint8_t* class8,
                            std::uint8_t* cls, int (*tally)[256], std::index_sequence<T...>) {
  const auto three = [&](auto t) {
    constexpr int s = 55 - 9 * static_cast<int>(decltype(t)::value);
    const std::uint32_t codes = Top[a >> s & 511] | Middle[b >> s & 511] | Bottom[d >> s & 511];
    for (unsigned j = 0; j < 3; ++j) {
      const std::uint8_t cl = class8[codes >> (8 * j) & 0xFF];
      cls[3 * decltype(t)::value + j] = cl;
      ++tally[j & 1][cl];
    }
  };
  (three(std::integral_constant<std::size_t, T>{}), ...);
}

// Sorts entries by class and rank, keeping equal ones in the order given
// (index order): least significant digits first, 11 bits of the rank at a
// time, then the class; a digit all entries share is passed over.
void sort_entries(std::vector<std::uint64_t>& w, int rank_bits, int field) {
  std::vector<std::uint64_t> tmp(w.size());
  std::vector<std::uint32_t> count;
  const auto pass = [&](int shift, int bits) {
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    count.assign((std::size_t{1} << bits) + 1, 0);
    for (std::uint64_t x : w) ++count[((x >> shift) & mask) + 1];
    for (std::uint32_t c : count)
      if (c == w.size()) return;
    for (std::size_t d = 1; d < count.size(); ++d) count[d] += count[d - 1];
    for (std::uint64_t x : w) tmp[count[(x >> shift) & mask]++] = x;
    w.swap(tmp);
  };
  for (int s = 0; s < rank_bits; s += 11) pass(field + s, std::min(11, rank_bits - s));
  pass(2 * field, 64 - 2 * field);
}

}  // namespace

CARRIERS::CARRIERS(IMGBIN& img, const VETOR<int>& vis, int key, int stretch)
    : img_(img), bpr_(img.nc() / 3), stretch_(stretch > 8 ? stretch : 8) {
  const int bpc = img.nl() / 3;
  nb_ = img.nl() < 3 || img.nc() < 3 ? 0 : bpc * bpr_;
  if (nb_ <= 0) {
    nb_ = 0;
    return;
  }

  // Classes number the (VIS, black neighbours) pairs in ascending order.
  int klass[512];
  std::pair<int, int> pair[512], sorted[512];
  for (int code = 0; code < 512; ++code) {
    pair[code] = {vis(code), 8 - std::popcount(static_cast<unsigned>(code & ~16))};
    sorted[code] = pair[code];
  }
  std::sort(sorted, sorted + 512);
  const int classes = static_cast<int>(std::unique(sorted, sorted + 512) - sorted);
  std::uint8_t class_of[512];
  for (int code = 0; code < 512; ++code) {
    klass[code] = static_cast<int>(std::lower_bound(sorted, sorted + classes, pair[code]) - sorted);
    class_vis_[klass[code]] = pair[code].first;
    class_black_[klass[code]] = pair[code].second;
    class_of[code] = static_cast<std::uint8_t>(klass[code]);
  }
  if (classes > 255) imagorix::erro("Error: too many block classes");
  // The same by the code without its centre, which neither part of a class
  // depends on: the top row in bits 7 ... 5, the middle row's outer pixels in
  // bits 4 and 3, the bottom row in bits 2 ... 0.
  std::uint8_t class8[256];
  for (unsigned c = 0; c < 256; ++c) class8[c] = class_of[(c & 0xF0) << 1 | (c & 0x0F)];

  // The class of every block, and how many blocks each class has. A window
  // whose 21 blocks have all-white (or all-black) neighbours is counted
  // whole; that is most of a page of text.
  class_.reset(new std::uint8_t[static_cast<std::size_t>(nb_)]);
  std::uint8_t* const cls = class_.get();
  std::vector<int> count(static_cast<std::size_t>(classes) + 1, 0);
  int tally[2][256] = {};
  const std::uint8_t white = class_of[511], black = class_of[0];
  const int wpr = img.wpr(), width = 3 * bpr_;
  for (int bi = 0, k = 0; bi < bpc; ++bi) {
    const std::uint32_t *r0 = img.row(3 * bi), *r1 = img.row(3 * bi + 1), *r2 = img.row(3 * bi + 2);
    for (int c = 0; c < width; c += 3 * PerWindow) {
      const std::uint64_t a = window64(r0, wpr, c), b = window64(r1, wpr, c), d = window64(r2, wpr, c);
      const int m = std::min(PerWindow, (width - c) / 3);
      if (m == PerWindow) {
        if ((a & (b | Centres) & d) >= Top63) {
          std::memset(cls + k, white, PerWindow);
          count[white] += PerWindow;
          k += PerWindow;
          continue;
        }
        if (((a | (b & ~Centres) | d) & Top63) == 0) {
          std::memset(cls + k, black, PerWindow);
          count[black] += PerWindow;
          k += PerWindow;
          continue;
        }
        classify_window(a, b, d, class8, cls + k, tally, std::make_index_sequence<PerWindow / 3>{});
        k += PerWindow;
        continue;
      }
      for (int j = 0, s = 61; j < m; ++j, s -= 3, ++k) {
        const unsigned code = static_cast<unsigned>((a >> s & 7) << 6 | (b >> s & 7) << 3 | (d >> s & 7));
        const std::uint8_t cl = class_of[code];
        cls[k] = cl;
        ++count[cl];
      }
    }
  }
  start_.assign(static_cast<std::size_t>(classes) + 1, 0);
  for (int cl = 0; cl < classes; ++cl) start_[cl + 1] = start_[cl] + count[cl] + tally[0][cl] + tally[1][cl];

  // The key's draws: block k's is the first one times 16807^k.
  const std::uint32_t first = static_cast<std::uint32_t>(RANDOM(key).next());
  power_[0] = 1;
  for (int i = 1; i < 256; ++i) power_[i] = mulmod(power_[i - 1], RANDOM::A);
  const std::uint32_t step = mulmod(power_[255], RANDOM::A);
  base_.resize(static_cast<std::size_t>(nb_ / 256) + 1);
  base_[0] = first;
  for (std::size_t j = 1; j < base_.size(); ++j) base_[j] = mulmod(base_[j - 1], step);
  modnb_ = ~std::uint64_t{0} / static_cast<std::uint64_t>(nb_) + 1;
}

// The draw of block k, before reduction modulo nb.
std::uint32_t CARRIERS::draw(int k) const {
  return mulmod(base_[static_cast<std::size_t>(k) >> 8], power_[k & 255]);
}

// x mod nb by products instead of a division: with modnb_ = ceil(2^64 / nb)
// and f = modnb_ * x mod 2^64, x mod nb is the high word of f * nb, for
// every 32-bit x. Being floor(f * nb / 2^64), it grows with f, so comparing
// f with ceil(r * 2^64 / nb) tells whether it lies below r without the
// second product.
namespace {
__extension__ typedef unsigned __int128 U128;
}

namespace detail {

namespace {

// For the blocks of one run of up to 256 (sharing one base draw): f of
// each, whether it is kept (keep[i]), and how many of class c0 lie below
// the lower bound, returned. Written without branches, so that the
// compiler can work on several blocks at once.
[[gnu::always_inline]] inline int flag_run(const std::uint8_t* __restrict cls, int n, std::uint32_t base,
                                          const std::uint32_t* __restrict power, const BOUNDS& b,
                                          std::uint64_t* __restrict f, std::uint8_t* __restrict keep) {
  int below = 0;
  // modnb * r in 32-bit products (r < 2^31), which vector units have.
  const std::uint32_t mlo = static_cast<std::uint32_t>(b.modnb), mhi = static_cast<std::uint32_t>(b.modnb >> 32);
  const unsigned c0 = b.c0, span = b.span, lo_class = b.lo_class, hi_class = b.hi_class;
  const std::uint64_t lo_f = b.lo_f, hi_f = b.hi_f;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t x = std::uint64_t{base} * power[i];
    std::uint32_t r = static_cast<std::uint32_t>((x & RANDOM::M) + (x >> 31));
    r = r >= static_cast<std::uint32_t>(RANDOM::M) ? r - RANDOM::M : r;
    const std::uint64_t fi = std::uint64_t{mlo} * r + (std::uint64_t{mhi * r} << 32);
    const unsigned d = static_cast<std::uint8_t>(cls[i] - c0);
    const bool low = d == lo_class && fi < lo_f;
    const bool high = d == hi_class && fi >= hi_f;
    keep[i] = static_cast<std::uint8_t>(d <= span && !low && !high);
    below += low;
    f[i] = fi;
  }
  return below;
}

}  // namespace

int FlagRunPlain(const std::uint8_t* cls, int n, std::uint32_t base, const std::uint32_t* power, const BOUNDS& b,
                 std::uint64_t* f, std::uint8_t* keep) {
  return flag_run(cls, n, base, power, b, f, keep);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] int flag_run_avx2(const std::uint8_t* cls, int n, std::uint32_t base,
                                         const std::uint32_t* power, const BOUNDS& b, std::uint64_t* f,
                                         std::uint8_t* keep) {
  return flag_run(cls, n, base, power, b, f, keep);
}
#endif

FLAG_RUN FlagRunWide() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) return flag_run_avx2;
#endif
  return nullptr;
}

}  // namespace detail

void CARRIERS::pick(STRETCH& s, int c0, std::int64_t r0, int c1, std::int64_t r1) const {
  ++passes_;
  std::vector<std::uint64_t>& out = s.words;
  out.clear();
  // f's rank lies below r when f < ceil(r * 2^64 / nb), as above.
  const auto bound = [&](std::int64_t r) {
    return static_cast<std::uint64_t>(((static_cast<U128>(r) << 64) + static_cast<unsigned>(nb_) - 1) /
                                      static_cast<unsigned>(nb_));
  };
  // A lower bound past the whole of class c0 is the start of the next.
  while (r0 >= nb_ && c0 <= c1) {
    ++c0;
    r0 = 0;
  }
  s.c1 = c1;
  s.r1 = r1;
  s.first = start_[c0];
  if (c0 > c1) return;
  int below = 0;
  detail::BOUNDS b;
  b.c0 = static_cast<unsigned>(c0);
  b.span = static_cast<unsigned>(c1 - c0);
  b.lo_class = r0 > 0 ? 0u : 256u;
  b.lo_f = r0 > 0 ? bound(r0) : 0;
  b.hi_class = r1 < nb_ ? b.span : 256u;
  b.hi_f = r1 <= 0 ? 0 : r1 < nb_ ? bound(r1) : 0;
  b.modnb = modnb_;
  static const detail::FLAG_RUN flag = detail::FlagRunWide() ? detail::FlagRunWide() : detail::FlagRunPlain;

  const std::uint8_t* const cls = class_.get();
  std::uint64_t f[256];
  std::uint8_t keep[256];
  for (int k0 = 0; k0 < nb_; k0 += 256) {
    const int n = std::min(nb_ - k0, 256);
    // Most runs of a page of text hold no block of the classes wanted.
    // Classes below c0 wrap round to large values: there are at most 256.
    // A mark (0 or 1) for each block of the classes wanted, then how many,
    // eight marks to a word.
    {
      const std::uint8_t* __restrict run = cls + k0;
      std::uint8_t* __restrict marks = keep;
      const std::uint8_t c0 = static_cast<std::uint8_t>(b.c0), span = static_cast<std::uint8_t>(b.span);
      for (int i = 0; i < n; ++i) marks[i] = static_cast<std::uint8_t>(run[i] - c0) <= span;
      for (int i = n; i < (n + 7) / 8 * 8; ++i) marks[i] = 0;
    }
    unsigned wanted = 0;
    for (int i0 = 0; i0 < n; i0 += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, keep + i0, 8);
      wanted += static_cast<unsigned>((eight * 0x0101010101010101u) >> 56);
    }
    if (!wanted) continue;
    const std::uint32_t base = base_[static_cast<std::size_t>(k0 >> 8)];
    if (wanted * 16 < static_cast<unsigned>(n)) {
      // A few blocks wanted (the rarer classes of a photograph are spread
      // over the whole page): those alone, one by one, found eight marks at
      // a time.
      for (int i0 = 0; i0 < n; i0 += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, keep + i0, 8);  // keep has room past a short last run
        if (!eight) continue;
        for (int i = i0; i < std::min(n, i0 + 8); ++i) {
          if (!keep[i]) continue;
          const unsigned d = static_cast<std::uint8_t>(cls[k0 + i] - b.c0);
          const std::uint64_t fi = b.modnb * mulmod(base, power_[i]);
          if (d == b.lo_class && fi < b.lo_f) {
            ++below;
            continue;
          }
          if (d == b.hi_class && fi >= b.hi_f) continue;
          const auto r = static_cast<std::uint64_t>((static_cast<U128>(fi) * static_cast<std::uint64_t>(nb_)) >> 64);
          out.push_back(std::uint64_t{cls[k0 + i]} << (2 * FIELD) | r << FIELD | std::uint64_t(k0 + i));
        }
      }
      continue;
    }
    below += flag(cls + k0, n, base, power_, b, f, keep);
    for (int i = 0; i < n; i += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, keep + i, 8);  // n is 256 but for the last run, and keep has room
      if (!eight) continue;
      for (int j = i; j < std::min(n, i + 8); ++j) {
        if (!keep[j]) continue;
        const auto r = static_cast<std::uint64_t>((static_cast<U128>(f[j]) * static_cast<std::uint64_t>(nb_)) >> 64);
        out.push_back(std::uint64_t{cls[k0 + j]} << (2 * FIELD) | r << FIELD | std::uint64_t(k0 + j));
      }
    }
  }
  sort_entries(out, std::bit_width(static_cast<unsigned>(nb_ - 1)), FIELD);
  s.first += below;
}

// The stretch holding p: from about stretch_ / 8 positions before p to
// stretch_ after, its bounds estimated from the class counts, the ranks
// being spread evenly over 0 ... nb-1. When the estimate misses p (it
// hardly can), the margins grow until the bounds take in p's whole class.
// Positions read one after the other (the search's) go on from where the
// last stretch ended, in stretches twice as long each time up to 4 times
// the first, so that a long walk takes few passes.
const CARRIERS::STRETCH& CARRIERS::make(int p) const {
  const auto class_of = [&](std::int64_t q) {
    return static_cast<int>(std::upper_bound(start_.begin() + 1, start_.end(), q) - start_.begin()) - 1;
  };
  // The rank below which about q entries of class c lie.
  const auto rank_at = [&](int c, std::int64_t q) { return q * nb_ / (start_[c + 1] - start_[c]); };
  // A stretch reaches into a large class only for a position in it: every
  // block of the class must be ranked to pick any part of it (the white
  // blocks of a page, mostly, which the search seldom reaches).
  const int cp = class_of(p);
  const auto large = [&](int c) { return c != cp && start_[c + 1] - start_[c] > 4LL * stretch_; };
  // The upper bound for positions up to hi - 1.
  const auto upper = [&](std::int64_t hi, int& c1, std::int64_t& r1) {
    hi = std::min<std::int64_t>(hi, nb_);
    c1 = class_of(hi - 1);
    if (large(c1)) {
      hi = start_[c1];
      c1 = class_of(hi - 1);
    }
    r1 = hi == start_[c1 + 1] ? nb_ : rank_at(c1, hi - start_[c1]) + 1;
  };
  STRETCH s;
  int c1;
  std::int64_t r1;
  const STRETCH& l = kept_[last_];
  const std::int64_t got = static_cast<std::int64_t>(l.words.size());
  if (got > 0 && p == l.first + got) {
    upper(p + std::min<std::int64_t>(2 * got, 4LL * stretch_), c1, r1);
    pick(s, l.c1, l.r1, c1, r1);
  }
  for (std::int64_t back = stretch_ / 8, ahead = stretch_ - back; !s.holds(p); back *= 4, ahead *= 4) {
    std::int64_t lo = std::max<std::int64_t>(0, p - back);
    if (large(class_of(lo))) lo = start_[class_of(lo) + 1];
    const int c0 = class_of(lo);
    const std::int64_t r0 = lo == start_[c0] ? 0 : rank_at(c0, lo - start_[c0]);
    upper(p + 1 + ahead, c1, r1);
    pick(s, c0, r0, c1, r1);
  }
  // The stretch of position 0 stays; of the others, the one asked for
  // longest ago goes.
  int slot = 0;
  if (s.first != 0 || kept_[0].holds(0)) slot = kept_[1].used <= kept_[2].used ? 1 : 2;
  kept_[slot] = std::move(s);
  kept_[slot].used = ++clock_;
  last_ = slot;
  return kept_[slot];
}

std::uint64_t CARRIERS::entry_of(int k, int klass) const {
  const std::uint64_t f = modnb_ * draw(k);
  const auto r = static_cast<std::uint64_t>((static_cast<U128>(f) * static_cast<std::uint64_t>(nb_)) >> 64);
  return std::uint64_t(klass) << (2 * FIELD) | r << FIELD | std::uint64_t(k);
}

void CARRIERS::skip(const std::vector<LEFTOUT>& blocks) {
  skip_.assign((static_cast<std::size_t>(nb_) + 63) / 64, 0);
  skipped_entries_.clear();
  skipped_entries_.reserve(blocks.size());
  for (const LEFTOUT& b : blocks) {
    if (b.block < 0 || b.block >= nb_ || (skip_[static_cast<std::size_t>(b.block) / 64] >> (b.block % 64) & 1))
      imagorix::erro(IndexMessage);
#ifndef NDEBUG
    // The class is the caller's word: checked where speed does not matter.
    if (b.klass != class_[static_cast<std::size_t>(b.block)]) imagorix::erro(IndexMessage);
#endif
    skip_[static_cast<std::size_t>(b.block) / 64] |= std::uint64_t{1} << (b.block % 64);
    skipped_entries_.push_back(entry_of(b.block, b.klass));
  }
  skipped_ = static_cast<int>(blocks.size());
  last_p_ = last_q_ = -1;
}

std::uint64_t CARRIERS::word(int p) const {
  if (skipped_ == 0) return entry_word(p);
  if (p < 0 || p >= nb_ - skipped_) imagorix::erro(IndexMessage);
  const auto left_out = [&](int q) {
    const std::uint64_t k = entry_word(q) & ((1u << FIELD) - 1);
    return (skip_[k / 64] >> (k % 64) & 1) != 0;
  };
  if (p == last_p_) return entry_word(last_q_);  // a carrier's row, column and class are asked for in turn
  int q;
  if (p == last_p_ + 1 && last_p_ >= 0) {
    // The next position (the search's walk): the next block not left out.
    q = last_q_ + 1;
  } else {
    // Anywhere: q is p plus the blocks left out before it, those whose
    // entries come before q's. Counting them for q = p, and again for the
    // q found, climbs to the least such q, where exactly p blocks not left
    // out come before; when q's own block is left out, so is the rule kept
    // by the next.
    q = p;
    for (;;) {
      const std::uint64_t e = entry_word(q);
      long long before = 0;
      for (const std::uint64_t s : skipped_entries_) before += s < e;
      if (p + before == q) break;
      q = p + static_cast<int>(before);
    }
  }
  while (left_out(q)) ++q;
  last_p_ = p;
  last_q_ = q;
  return entry_word(q);
}

std::uint64_t CARRIERS::entry_word(int p) const {
  if (p < 0 || p >= nb_) imagorix::erro(IndexMessage);
  const STRETCH& l = kept_[last_];
  if (l.holds(p)) return l.words[static_cast<std::size_t>(p - l.first)];
  for (int i = 0; i < 3; ++i) {
    if (kept_[i].holds(p)) {
      last_ = i;
      kept_[i].used = ++clock_;
      return kept_[i].words[static_cast<std::size_t>(p - kept_[i].first)];
    }
  }
  const STRETCH& s = make(p);
  return s.words[static_cast<std::size_t>(p - s.first)];
}

PONTOI4 CARRIERS::entry(int p) const {
  const std::uint64_t x = word(p);
  const int cl = static_cast<int>(x >> (2 * FIELD));
  const auto mask = (std::uint64_t{1} << FIELD) - 1;
  return PONTOI4(class_vis_[cl], class_black_[cl], static_cast<int>((x >> FIELD) & mask),
                 static_cast<int>(x & mask));
}

}  // namespace kova
