// Region tags: the grid, the regional carriers' record, the regions' digests
// and the carrier order that leaves the regional carriers out, each against
// a plain version; what a refused page names: on generated letters at 150,
// 300 and 600 dpi, changes from one pixel to a word at random places are
// named in exactly the regions they touch, with a key file and with a key
// pair; and the picture of them, whose outlines lie exactly on those
// regions.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "carriers.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "keys/keypair.h"
#include "kova.h"
#include "support/images.h"
#include "tags/tags.h"
#include "test_pages.h"

using imagorix::IMGBIN;
using kova::AREA;
using kova::GRID;
using kova::KEY;

namespace {

// The grid covers the page once: every pixel in exactly one region, the one
// region_at names; the last row and column of regions take the remainder.
TEST(TagsGrid, RegionsCoverThePageOnce) {
  const struct {
    int nl, nc, level, nx, ny, levels;
  } cases[] = {
      {100, 100, 0, 1, 1, 1},     // smaller than a region: one
      {300, 300, 0, 2, 2, 2},     {300, 300, 1, 1, 1, 2},
      {1754, 1240, 0, 9, 13, 4},  // A4 at 150 dpi
      {7016, 4960, 0, 38, 54, 6}, {7016, 4960, 5, 1, 1, 6},
      {1000, 131, 0, 1, 7, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nl) + "x" + std::to_string(c.nc) + " level " + std::to_string(c.level));
    const GRID g = GRID::Of(c.level, c.nl, c.nc);
    EXPECT_EQ(g.nx, c.nx);
    EXPECT_EQ(g.ny, c.ny);
    EXPECT_EQ(GRID::Levels(c.nl, c.nc), c.levels);
    if (c.nl * c.nc > 2000000) continue;  // the big page: its counts alone
    std::vector<int> owner(static_cast<std::size_t>(c.nl) * c.nc, -1);
    for (int r = 0; r < g.regions(); ++r) {
      const AREA a = g.area(r);
      for (int l = a.row0; l <= a.row1; ++l)
        for (int k = a.col0; k <= a.col1; ++k) {
          int& o = owner[static_cast<std::size_t>(l) * c.nc + k];
          EXPECT_EQ(o, -1) << "pixel " << l << "," << k << " in two regions";
          o = r;
        }
    }
    for (int l = 0; l < c.nl; ++l)
      for (int k = 0; k < c.nc; ++k) ASSERT_EQ(owner[static_cast<std::size_t>(l) * c.nc + k], g.region_at(l, k));
  }
}

// The regional carriers' record gives back their bits and what follows it;
// carriers that mostly disagree are coded inverted, and shorter for it.
TEST(TagsRecord, RoundTripsAndInvertsWhatMostlyDisagrees) {
  std::mt19937 gen(5);
  const auto random_bits = [&](int n, int ones_percent) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<int>(gen() % 100) < ones_percent ? '1' : '0');
    return s;
  };
  const struct {
    const char* what;
    std::string bits;
    int inverted;  // 1 or 0; -1 either
    bool short_code;
  } cases[] = {
      {"none", "", 0, false},
      {"all agree", std::string(700, '0'), 0, true},
      {"all disagree", std::string(700, '1'), 1, true},
      {"a few disagree", random_bits(3000, 4), 0, true},
      {"most disagree", random_bits(3000, 96), 1, true},
      {"half", random_bits(3000, 50), -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string record = kova::RegionalRecord(c.bits);
    if (c.inverted >= 0) {
      EXPECT_EQ(record[0] == '1', c.inverted == 1);
    }
    if (c.short_code) {
      EXPECT_LT(record.size(), c.bits.size() / 3) << "long runs of one kind code short";
    }
    std::string bits, rest;
    ASSERT_TRUE(kova::ReadRegionalRecord(record + "1101", bits, rest));
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(rest, "1101");
    // Cut short, it is no record.
    EXPECT_FALSE(kova::ReadRegionalRecord(record.substr(0, record.size() - 1), bits, rest));
  }
}

// The digest of a region, pixel by pixel: its rows, each packed from the
// region's first column, first pixel in the top bit.
kova::DIGEST PlainDigest(const IMGBIN& img, const AREA& a) {
  std::vector<unsigned char> bytes;
  for (int l = a.row0; l <= a.row1; ++l) {
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>((a.col1 - a.col0 + 8) / 8), 0);
    for (int c = a.col0; c <= a.col1; ++c)
      if (img.get(l, c)) bytes[start + static_cast<std::size_t>(c - a.col0) / 8] |= 0x80 >> ((c - a.col0) % 8);
  }
  kova::DIGEST d;
  crypto_generichash(d.data(), d.size(), bytes.data(), bytes.size(), nullptr, 0);
  return d;
}

TEST(TagsDigests, AgreeWithTheRegionsHashedPixelByPixel) {
  const struct {
    int nl, nc, level;
  } cases[] = {{300, 457, 0}, {700, 1000, 0}, {700, 1000, 1}, {130, 129, 0}, {97, 1283, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nl) + "x" + std::to_string(c.nc));
    IMGBIN img = pages::Text(c.nl, c.nc, static_cast<unsigned>(c.nc));
    const kova::CARRIERS car(img, kova::VisTable(), 7);
    const GRID g = GRID::Of(c.level, c.nl, c.nc);
    const kova::TAGGING tg(car, img, g, 99, 0);
    const std::vector<kova::DIGEST> d = tg.digests();
    ASSERT_EQ(d.size(), static_cast<std::size_t>(g.regions()));
    for (int r = 0; r < g.regions(); ++r) EXPECT_EQ(d[r], PlainDigest(img, g.area(r))) << "region " << r;
  }
}

// A region's carriers as the format defines them, plainly: the blocks whose
// centre lies in the region, numbered row by row; the keyed walk's first
// Look * share of them, at (start + s step) mod m; of those, the most
// uniform first and in walk order within a uniformity, share of them.
std::vector<int> PlainRegionalCarriers(const kova::CARRIERS& car, const GRID& g, std::uint64_t key, int T) {
  const int n = g.regions(), bpr = car.blocks_per_row(), bpc = car.blocks() / bpr;
  std::vector<int> all;
  for (int r = 0; r < n; ++r) {
    const int share = kova::TagBits + T / n + (r < T % n ? 1 : 0);
    const AREA a = g.area(r);
    std::vector<int> blocks;
    for (int bi = 0; bi < bpc; ++bi)
      for (int bj = 0; bj < bpr; ++bj)
        if (3 * bi + 1 >= a.row0 && 3 * bi + 1 <= a.row1 && 3 * bj + 1 >= a.col0 && 3 * bj + 1 <= a.col1)
          blocks.push_back(bi * bpr + bj);
    const std::int64_t m = static_cast<std::int64_t>(blocks.size());
    const std::uint64_t kr = kova::RegionRank(key, r);
    std::int64_t step = static_cast<std::int64_t>(kr % static_cast<std::uint64_t>(m > 1 ? m - 1 : 1)) + 1;
    while (std::gcd(step, m) != 1) step = step % m + 1;
    const std::int64_t start = static_cast<std::int64_t>((kr >> 32) % static_cast<std::uint64_t>(m));
    std::vector<std::pair<int, int>> walk;  // (uniformity, block)
    for (std::int64_t s = 0; s < std::min<std::int64_t>(m, std::int64_t{kova::Look} * share); ++s) {
      const int k = blocks[static_cast<std::size_t>((start + s * step) % m)];
      const int black = car.class_black(car.block_class(k));
      walk.push_back({std::min(black, 8 - black), k});
    }
    std::stable_sort(walk.begin(), walk.end(), [](auto x, auto y) { return x.first < y.first; });
    for (int j = 0; j < share; ++j) all.push_back(walk[static_cast<std::size_t>(j)].second);
  }
  return all;
}

// The regional carriers the walk picks are the plain definition's, on pages
// whose regions are mostly uniform (text, where the walk stops early) and
// seldom (noise, where it goes to its end), on several grids and codes.
TEST(TagsCarriers, AreThePlainDefinitions) {
  const struct {
    const char* what;
    IMGBIN img;
    int level, T;
    std::uint64_t key;
  } cases[] = {
      {"text", pages::Text(700, 1000, 2), 0, 128, 5},
      {"text, coarser", pages::Text(700, 1000, 2), 1, 512, 77},
      {"noise", pages::Noise(600, 900, 3), 0, 128, 123456789},
      {"mostly black noise", pages::Noise(400, 700, 4, 10), 0, 300, 9},
      {"a page of one region", pages::Noise(200, 250, 5), 1, 512, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IMGBIN img = c.img;
    const kova::CARRIERS car(img, kova::VisTable(), 3);
    const GRID g = GRID::Of(c.level, img.nl(), img.nc());
    const kova::TAGGING tg(car, img, g, c.key, c.T);
    std::vector<int> got;
    for (const auto& b : tg.left_out()) got.push_back(b.block);
    EXPECT_EQ(got, PlainRegionalCarriers(car, g, c.key, c.T));
  }
}

// Leaving blocks out of the carrier order gives the whole order with those
// blocks filtered out, read in order, by jumps, backwards and again.
TEST(TagsOrder, LeavingBlocksOutFiltersTheWholeOrder) {
  IMGBIN img = pages::Text(210, 333, 4);
  kova::CARRIERS car(img, kova::VisTable(), 31);
  const int bpr = car.blocks_per_row();
  const auto block_at = [&](int p) { return car.row(p) / 3 * bpr + car.col(p) / 3; };
  std::vector<int> whole;
  for (int p = 0; p < car.n(); ++p) whole.push_back(block_at(p));

  std::mt19937 gen(8);
  std::set<int> out;
  while (out.size() < 900) out.insert(static_cast<int>(gen() % static_cast<unsigned>(car.blocks())));
  std::vector<kova::CARRIERS::LEFTOUT> left;
  for (int k : out) left.push_back({k, car.block_class(k)});
  std::shuffle(left.begin(), left.end(), gen);
  car.skip(left);
  std::vector<int> want;
  for (int k : whole)
    if (!out.count(k)) want.push_back(k);
  ASSERT_EQ(car.n(), static_cast<int>(want.size()));

  std::vector<int> asked;
  for (int p = 0; p < car.n(); ++p) asked.push_back(p);  // in order
  for (int i = 0; i < 300; ++i) asked.push_back(static_cast<int>(gen() % static_cast<unsigned>(car.n())));
  for (int p = car.n() - 1; p >= 0; p -= 97) asked.push_back(p);  // backwards
  for (int p : asked) {
    ASSERT_EQ(block_at(p), want[static_cast<std::size_t>(p)]) << "position " << p;
    ASSERT_EQ(block_at(p), want[static_cast<std::size_t>(p)]) << "position " << p << ", again";
  }

  // Nothing left out: the whole order again.
  car.skip({});
  for (int p = 0; p < car.n(); p += 13) ASSERT_EQ(block_at(p), whole[static_cast<std::size_t>(p)]);
}

// The regions where two pages differ.
std::vector<AREA> Differing(const IMGBIN& a, const IMGBIN& b, const GRID& g) {
  std::set<int> regions;
  for (int l = 0; l < a.nl(); ++l)
    for (int c = 0; c < a.nc(); ++c)
      if (a.get(l, c) != b.get(l, c)) regions.insert(g.region_at(l, c));
  std::vector<AREA> areas;
  for (int r : regions) areas.push_back(g.area(r));
  return areas;
}

// Changes of every size at random places, each named in exactly the
// regions where the changed page differs from the signed one.
void ExpectChangesLocated(int dpi, const KEY& signer, const KEY& checker, int changes, unsigned seed) {
  const pages::LETTER letter = pages::Letter(dpi, seed);
  const kova::SIGNED s = kova::SignPage(letter.page, signer);
  ASSERT_EQ(s.tag_level, 0) << "the letter carries the finest grid";
  const GRID g = GRID::Of(0, s.page.nl(), s.page.nc());
  ASSERT_EQ(s.nx, g.nx);
  ASSERT_EQ(s.ny, g.ny);
  std::mt19937 gen(seed * 7 + 1);
  const auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  for (int i = 0; i < changes; ++i) {
    IMGBIN changed = s.page;
    std::string what;
    switch (i % 4) {
      case 0: {  // one pixel anywhere
        const int l = pick(changed.nl()), c = pick(changed.nc());
        changed.set(l, c, !changed.get(l, c));
        what = "the pixel at " + std::to_string(l) + "," + std::to_string(c);
        break;
      }
      case 1: {  // a blot of a few pixels, across a region's edge when it can
        const int l = pick(changed.nl() - 8), c = std::max(0, (1 + pick(g.nx)) * g.size - 3);
        for (int k = 0; k < 6 && c + k < changed.nc(); ++k) changed.set(l + k % 3, c + k, false);
        what = "a blot at " + std::to_string(l) + "," + std::to_string(c);
        break;
      }
      default: {  // a word replaced by another of the same length
        const pages::WORD& w = letter.words[static_cast<std::size_t>(pick(static_cast<int>(letter.words.size())))];
        for (int l = w.l; l < w.l + w.h; ++l)
          for (int c = w.c; c < w.c + w.w; ++c) changed.set(l, c, true);
        std::string other = w.text;
        for (char& ch : other) ch = ch == 'x' ? 'y' : 'x';
        imagorix::text(changed, w.l, w.c, other, false, std::max(1, dpi / 100), true, true);
        what = "the word '" + w.text + "' at " + std::to_string(w.l) + "," + std::to_string(w.c);
        break;
      }
    }
    SCOPED_TRACE(std::to_string(dpi) + " dpi, " + what);
    const std::vector<AREA> want = Differing(s.page, changed, g);
    ASSERT_FALSE(want.empty());
    const kova::VERIFICATION v = kova::VerifyPage(changed, checker);
    EXPECT_EQ(v.verdict, kova::VERDICT::MODIFIED) << v.reason;
    EXPECT_EQ(v.changed, want) << "named: " << kova::DescribeAreas(v.changed) << "\nwant: " << kova::DescribeAreas(want);
  }
}

KEY KeyFile(unsigned char first) {
  std::vector<unsigned char> b(32);
  for (int i = 0; i < 32; ++i) b[i] = static_cast<unsigned char>(first + 13 * i);
  return KEY::FileBytes(b.data(), b.size());
}

TEST(TagsLocate, ChangesAreNamedInExactlyTheRegionsTheyTouch) {
  const KEY key = KeyFile(3);
  const struct {
    int dpi, changes;
  } cases[] = {{150, 12}, {300, 8}, {600, 4}};
  for (const auto& c : cases) ExpectChangesLocated(c.dpi, key, key, c.changes, static_cast<unsigned>(c.dpi));
}

TEST(TagsLocate, AKeyPairsPagesToo) {
  std::vector<unsigned char> seed(32);
  for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(5 * i + 2);
  const KEY secret = KEY::SecretKey(seed.data(), seed.size());
  const auto pair = kova::KEYPAIR::Secret(seed.data(), seed.size(), "seed");
  ExpectChangesLocated(150, secret, KEY::PublicKey(pair->public_key(), 32), 8, 11);
}

// A change to a region's own carriers names that region: a tag's bit, and
// a bit of the code it carries, each tried in several regions.
TEST(TagsLocate, ARegionsOwnCarriersNameIt) {
  const KEY key = KeyFile(9);
  const pages::LETTER letter = pages::Letter(150, 2);
  const kova::SIGNED s = kova::SignPage(letter.page, key);
  ASSERT_EQ(s.tag_level, 0);
  IMGBIN order = s.page;
  const kova::CARRIERS car(order, kova::VisTable(), key.mode().seed());
  const GRID g = GRID::Of(0, order.nl(), order.nc());
  const kova::TAGGING tg(car, order, g, key.mode().region_key(), 128);
  const int n = g.regions(), bpr = car.blocks_per_row();
  for (int r : {0, 5, n / 2, n - 1}) {
    // With 128 code bits and more regions, the first 128 regions carry one.
    for (int j : {0, 15, 16}) {
      if (j == 16 && r >= 128) continue;
      SCOPED_TRACE("region " + std::to_string(r) + ", carrier " + std::to_string(j));
      const int k = tg.carrier_block(r, j);
      IMGBIN changed = s.page;
      changed.set(3 * (k / bpr) + 1, 3 * (k % bpr) + 1, !changed.get(3 * (k / bpr) + 1, 3 * (k % bpr) + 1));
      const kova::VERIFICATION v = kova::VerifyPage(changed, key);
      EXPECT_EQ(v.verdict, kova::VERDICT::MODIFIED);
      EXPECT_EQ(v.changed, std::vector<AREA>{g.area(r)});
    }
  }
}

// The picture: nothing outside the areas differs from the page; each area's
// edge, as wide as OutlineWidth, is red; its number, white on red, sits
// inside the outline at its top-left corner; the rest of it is the page.
TEST(TagsPicture, OutlinesLieExactlyOnTheRegions) {
  const IMGBIN page = pages::Text(700, 650, 3);
  const GRID g = GRID::Of(0, page.nl(), page.nc());
  const std::vector<AREA> areas = {g.area(0), g.area(1), g.area(g.regions() - 1), g.area(7)};
  const imagorix::IMGCOR pic = kova::ChangesPicture(page, areas);
  const imagorix::COR red{255, 0, 0}, white{255, 255, 255}, black{0, 0, 0};
  ASSERT_EQ(pic.nl(), page.nl());
  ASSERT_EQ(pic.nc(), page.nc());
  for (int l = 0; l < page.nl(); ++l)
    for (int c = 0; c < page.nc(); ++c) {
      const imagorix::COR want = page.get(l, c) ? white : black;
      int in = -1;
      for (std::size_t i = 0; i < areas.size(); ++i)
        if (l >= areas[i].row0 && l <= areas[i].row1 && c >= areas[i].col0 && c <= areas[i].col1) in = static_cast<int>(i);
      if (in < 0) {
        ASSERT_EQ(pic(l, c), want) << l << "," << c << " lies outside every area";
        continue;
      }
      const AREA& a = areas[static_cast<std::size_t>(in)];
      const int w = kova::OutlineWidth(a);
      const bool edge = l < a.row0 + w || l > a.row1 - w || c < a.col0 + w || c > a.col1 - w;
      const std::string label = std::to_string(in + 1);
      const bool in_label = l >= a.row0 + w && l < a.row0 + w + imagorix::textheight(w / 2) && c >= a.col0 + w &&
                            c < a.col0 + w + imagorix::textwidth(label, w / 2);
      if (edge)
        ASSERT_EQ(pic(l, c), red) << l << "," << c << " on the edge of area " << in + 1;
      else if (in_label)
        ASSERT_TRUE(pic(l, c) == red || pic(l, c) == white) << l << "," << c;
      else
        ASSERT_EQ(pic(l, c), want) << l << "," << c << " inside area " << in + 1;
    }
  // Each label shows its digits: white pixels in its box.
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const AREA& a = areas[i];
    const int w = kova::OutlineWidth(a);
    int whites = 0;
    for (int l = a.row0 + w; l < a.row0 + w + imagorix::textheight(w / 2); ++l)
      for (int c = a.col0 + w; c < a.col0 + w + imagorix::textwidth(std::to_string(i + 1), w / 2); ++c)
        whites += pic(l, c) == white;
    EXPECT_GT(whites, 4) << "the number of area " << i + 1;
  }
  // No areas: the page itself, in colour.
  testsupport::expect_same_pixels(kova::ChangesPicture(page, {}), imagorix::IMGCOR(page));
}

}  // namespace

namespace {

// A page signed with a key file before region tags (by kova as it was,
// tests/data/kova_letter_secure_before_tags.bmp) still verifies and gives
// the letter back; changed, it is refused without regions, as it always
// was.
TEST(TagsBefore, APageSignedBeforeTagsStillVerifies) {
  const KEY key = KEY::File(TEST_DATA_DIR "/kova_letter.key");
  IMGBIN letter;
  imagorix::le(letter, TEST_DATA_DIR "/kova_letter.bmp");
  const IMGBIN marked = kova::ReadMarkedPage(TEST_DATA_DIR "/kova_letter_secure_before_tags.bmp");
  const kova::VERIFICATION v = kova::VerifyPage(marked, key);
  ASSERT_TRUE(v.verified()) << v.reason;
  testsupport::expect_same_pixels(v.page, letter);
  IMGBIN changed = marked;
  changed.set(60, 150, !changed.get(60, 150));
  const kova::VERIFICATION w = kova::VerifyPage(changed, key);
  EXPECT_EQ(w.verdict, kova::VERDICT::MODIFIED);
  EXPECT_EQ(w.reason, "AW FAILED: image was modified or a wrong key was used");
  EXPECT_TRUE(w.changed.empty());
}

// A page that cannot carry the finest grid takes a coarser one, and a page
// that can carry none is marked as before tags: either way it signs,
// verifies and comes back, and a change is named in the grid it has (or
// the page is refused without regions). Noise just compressible enough.
TEST(TagsGrid, PagesThatCannotCarryTheFinestGridTakeACoarserOneOrNone) {
  const KEY key = KeyFile(3);
  const struct {
    IMGBIN page;
    int level;
  } cases[] = {{pages::Noise(700, 700, 7, 67), 1}, {pages::Noise(300, 300, 7, 68), -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const kova::SIGNED s = kova::SignPage(c.page, key);
    EXPECT_EQ(s.tag_level, c.level);
    const kova::VERIFICATION v = kova::VerifyPage(s.page, key);
    ASSERT_TRUE(v.verified()) << v.reason;
    testsupport::expect_same_pixels(v.page, c.page);
    IMGBIN changed = s.page;
    changed.set(10, 20, !changed.get(10, 20));
    const kova::VERIFICATION w = kova::VerifyPage(changed, key);
    EXPECT_EQ(w.verdict, kova::VERDICT::MODIFIED);
    if (c.level < 0) {
      EXPECT_TRUE(w.changed.empty());
    } else {
      const GRID g = GRID::Of(c.level, c.page.nl(), c.page.nc());
      EXPECT_EQ(w.changed, std::vector<AREA>{g.area(g.region_at(10, 20))});
    }
  }
}

}  // namespace
