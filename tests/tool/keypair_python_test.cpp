// The public-key mode checked without kova: tests/tool/verify_keypair.py,
// written from the README's description alone (carrier order, header, where
// the signature lies, the signed message, the region tags) with PyNaCl for
// Ed25519, accepts
// every page kova signs, at its place in its document, as BMP or as PBM,
// and rejects every changed one, the same pages kova v refuses. Skipped
// where /usr/bin/python3 has no PyNaCl (scripts/setup installs
// python3-nacl).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "carriers.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "keys/keypair.h"
#include "keymode.h"
#include "tags/tags.h"
#include "kova.h"
#include "kova_run.h"
#include "support/files.h"
#include "test_pages.h"

using imagorix::IMGBIN;
using kova::KEY;
using kova::PLACE;
using testsupport::scratch_path;

namespace {

const std::string PYTHON = "/usr/bin/python3";
const std::string VERIFIER = IMAGORIX_SOURCE_DIR "/tests/tool/verify_keypair.py";
const std::string DATA = TEST_DATA_DIR "/";

bool have_nacl() { return testsupport::run_program(PYTHON, {"-c", "import nacl.signing"}).status == 0; }

std::string hex(const std::array<unsigned char, 16>& d) {
  std::string s;
  char b[3];
  for (unsigned char c : d) {
    std::snprintf(b, sizeof b, "%02x", c);
    s += b;
  }
  return s;
}

KovaResult python(const std::string& pub, const std::string& page, const PLACE& place = {}) {
  return testsupport::run_program(PYTHON, {VERIFIER, pub, page, std::to_string(place.page),
                                           std::to_string(place.pages), hex(place.document)});
}

// A key pair of a fixed seed, its public key written as kova keygen writes
// it.
struct PAIR {
  KEY secret;
  std::string pub;  // the public key file
};
PAIR pair(const std::string& name, unsigned char first) {
  std::vector<unsigned char> seed(32);
  for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(first + 31 * i);
  const auto k = kova::KEYPAIR::Secret(seed.data(), seed.size(), name);
  return PAIR{KEY::SecretKey(seed.data(), seed.size()),
              testsupport::write_text(scratch_path(name + ".pub"), k->public_text())};
}

class KeyPairPython : public testing::Test {
 protected:
  void SetUp() override {
    if (!have_nacl()) GTEST_SKIP() << PYTHON << " cannot import nacl (install python3-nacl)";
  }
};

TEST_F(KeyPairPython, AcceptsEveryPageKovaSigns) {
  // Files signed in an earlier run, and a copy another program wrote.
  for (const char* f : {"kova_letter_signed.bmp", "kova_letter_signed_netpbm.pbm", "kova_letter_signed_tags.bmp",
                        "kova_letter_signed_tags_netpbm.pbm"}) {
    const KovaResult r = python(DATA + "kova_letter.pub", DATA + f);
    EXPECT_EQ(r.status, 0) << f << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "verified, signed by a803 6509 5ab6 6232 43d0 5a74 741f 18dd\n") << f;
  }

  // The sample page, through the program, with a pair kova keygen made: the
  // verifier names the signer as kova v does.
  const std::string name = scratch_path("sample_signer");
  ASSERT_EQ(run_kova({"keygen", name}).status, 0);
  const std::string marked = scratch_path("sample_signed.bmp");
  ASSERT_EQ(run_kova({"s", IMAGORIX_SOURCE_DIR "/sample/page.bmp", "@" + name + ".key", marked}).status, 0);
  const KovaResult v = run_kova({"v", "@" + name + ".pub", marked, scratch_path("sample_back.bmp")});
  ASSERT_EQ(v.status, 0) << v.err;
  const KovaResult r = python(name + ".pub", marked);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ("AW VERIFIED: authentication watermark verified\nSigned by: " + r.out.substr(20), v.out);

  // Pages of sizes that are no multiple of 3 or 8, other keys, places in a
  // document, written as BMP and as PBM.
  const struct {
    int nl, nc;
    unsigned page_seed;
    unsigned char key;
    int page, pages;
    const char* suffix;
  } casos[] = {
      {54, 270, 7, 1, 1, 1, ".bmp"},    {91, 283, 3, 2, 2, 5, ".pbm"},
      {100, 200, 5, 3, 1, 2, ".bmp"},   {95, 301, 9, 4, 7, 7, ".pbm"},
  };
  for (const auto& c : casos) {
    const std::string what = std::to_string(c.nl) + "x" + std::to_string(c.nc) + c.suffix;
    SCOPED_TRACE(what);
    const PAIR k = pair("case" + std::to_string(c.key), c.key);
    kova::SIGNOPTIONS o;
    o.place.page = c.page;
    o.place.pages = c.pages;
    for (int i = 0; i < 16; ++i) o.place.document[i] = static_cast<unsigned char>(c.key * 17 + i * 5);
    const std::string file = scratch_path("case" + what);
    imagorix::imp(kova::SignPage(pages::Text(c.nl, c.nc, c.page_seed), k.secret, o).page, file);
    const KovaResult ok = python(k.pub, file, o.place);
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_EQ(ok.out, "verified, signed by " + k.secret.fingerprint() + "\n");
  }
}

TEST_F(KeyPairPython, RejectsEveryChangedPageKovaRefuses) {
  const PAIR alice = pair("alice", 1), bob = pair("bob", 2);
  const IMGBIN original = pages::Text(91, 283, 3);
  PLACE place;
  place.page = 2;
  place.pages = 3;
  place.document[0] = 0x5A;
  kova::SIGNOPTIONS o;
  o.place = place;
  const kova::SIGNED s = kova::SignPage(original, alice.secret, o);
  const KEY pub = KEY::File(alice.pub);

  // Where the mark lies: the regions' own carriers (tags, then the
  // signature's bits, bit j in region j mod n), and the header, the place
  // and the record in the carrier order that leaves them out.
  ASSERT_EQ(s.tag_level, 0);
  IMGBIN order = s.page;
  kova::CARRIERS car(order, kova::VisTable(), pub.mode().seed());
  const kova::GRID g = kova::GRID::Of(0, order.nl(), order.nc());
  const kova::TAGGING tg(car, order, g, pub.mode().region_key(), 512);
  car.skip(tg.left_out());
  const int n = g.regions(), bpr = car.blocks_per_row();
  const auto pixel = [&](int p) { return std::pair{car.row(p), car.col(p)}; };
  const auto carrier = [&](int r, int j) {
    const int k = tg.carrier_block(r, j);
    return std::pair{3 * (k / bpr) + 1, 3 * (k % bpr) + 1};
  };
  const int B = s.begin, place_bits = 192;
  const struct {
    const char* what;
    std::pair<int, int> at;
  } changes[] = {
      {"a tag carrier of the first region", carrier(0, 0)},
      {"the last tag carrier of the last region", carrier(n - 1, 15)},
      {"the first signature carrier", carrier(0, 16)},
      {"the last signature carrier", carrier(511 % n, 16 + 511 / n)},
      {"a carrier of the header's k", pixel(3)},
      {"a carrier of m", pixel(B + 2)},
      {"a carrier of w", pixel(B + 5 + 9)},
      {"a carrier of the place", pixel(B + 21 + 10)},
      {"a carrier of the compressed record", pixel(B + 21 + place_bits + 4)},
      {"a carrier past the mark", pixel(B + 21 + place_bits + s.compressed + 40)},
      {"a corner pixel", {0, 0}},
      {"a pixel of the last column, in no block", {30, 282}},
      {"a pixel of the last row, in no block", {60, 100}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    IMGBIN changed = s.page;
    changed.set(c.at.first, c.at.second, !changed.get(c.at.first, c.at.second));
    EXPECT_FALSE(kova::VerifyPage(changed, pub, 0, place).verified());
    const std::string file = scratch_path("changed.pbm");
    imagorix::imp(changed, file);
    const KovaResult r = python(alice.pub, file, place);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("FAILED: ", 0), 0u) << r.out << r.err;
  }

  // The page unchanged, but checked with another key, at another place, or
  // signed in another mode.
  const std::string file = scratch_path("signed.bmp");
  imagorix::imp(s.page, file);
  ASSERT_EQ(python(alice.pub, file, place).status, 0);
  PLACE moved = place;
  moved.page = 1;
  PLACE other = place;
  other.document[15] = 1;
  std::vector<unsigned char> secure_key(32);
  for (int i = 0; i < 32; ++i) secure_key[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::string secure = scratch_path("secure.bmp"), numeric = scratch_path("numeric.bmp");
  imagorix::imp(kova::SignPage(original, KEY::FileBytes(secure_key.data(), secure_key.size())).page, secure);
  imagorix::imp(kova::SignPage(original, KEY::Number(20261211)).page, numeric);
  const struct {
    const char* what;
    std::string pub, page;
    PLACE place;
  } refusals[] = {
      {"another pair's public key", bob.pub, file, place},
      {"another page of the document", alice.pub, file, moved},
      {"another document", alice.pub, file, other},
      {"a page signed on its own", alice.pub, file, PLACE{}},
      {"a page of the secure mode", alice.pub, secure, PLACE{}},
      {"a page of the numeric mode", alice.pub, numeric, PLACE{}},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.what);
    const KovaResult r = python(c.pub, c.page, c.place);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("FAILED: ", 0), 0u) << r.out << r.err;
  }
}

}  // namespace
