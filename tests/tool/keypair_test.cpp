// The public-key mode: kova keygen writes a key pair, the secret key signs,
// the public key alone verifies and names the signer; a public key cannot
// sign, another pair's key refuses the page, every change of the page and
// of its place in its document is refused, no other mode vouches for its
// pages, and key files of the wrong kind, damaged or open to others are
// refused with one line before the page is read.
//
// The thousands of verifications of changed pages call the library in this
// process: a page that does not verify is a verdict, not the end of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/erro.h"
#include "forgeries.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "keymode.h"
#include "keys/keypair.h"
#include "kova.h"
#include "kova_run.h"
#include "support/files.h"
#include "support/images.h"
#include "test_pages.h"

using imagorix::IMGBIN;
using kova::KEY;
using kova::PLACE;
using testsupport::exists;
using testsupport::scratch_path;

namespace {

// About the least a 512-bit mark fits in, with rows long enough for pairs
// 256 apart.
constexpr int NL = 54, NC = 270;
const std::string FAILED = "AW FAILED: image was modified or a wrong key was used\n \n";
const std::string DATA = TEST_DATA_DIR "/";

std::string at(const std::string& path) { return "@" + path; }

IMGBIN read(const std::string& name) {
  IMGBIN img;
  imagorix::le(img, name);
  return img;
}

bool accepted(const IMGBIN& img, const KEY& key, const PLACE& place = {}) {
  return kova::VerifyPage(img, key, 0, place).verified();
}

// The line a pair's files name their fingerprint in.
std::string fingerprint_line(const std::string& pub) {
  const std::string t = slurp(pub);
  const std::size_t k = t.find("\nfingerprint ");
  return k == std::string::npos ? "" : t.substr(k + 13, t.find('\n', k + 1) - k - 13);
}

// The pair of a fixed seed written as kova keygen writes it, so that every
// run signs the same pages.
void write_pair(const std::string& name, unsigned char first) {
  std::vector<unsigned char> seed(32);
  for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(first + 13 * i);
  const auto pair = kova::KEYPAIR::Secret(seed.data(), seed.size(), name);
  testsupport::write_text(name + ".key", pair->secret_text());
  chmod((name + ".key").c_str(), 0600);
  testsupport::write_text(name + ".pub", pair->public_text());
}

class KeyPair : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    alice_ = new std::string(scratch_path("alice"));
    bob_ = new std::string(scratch_path("bob"));
    write_pair(*alice_, 1);
    write_pair(*bob_, 2);
    original_ = new IMGBIN(pages::Text(NL, NC, 7));
    orig_name_ = new std::string(scratch_path("pair_original.bmp"));
    original_->ImpBmp(*orig_name_);
    for (const auto& [key, name] : {std::pair{at(*alice_ + ".key"), "pair_marked.bmp"},
                                    {std::string("20261211"), "pair_default_marked.bmp"}}) {
      const KovaResult r = kova_child({"s", *orig_name_, key, scratch_path(name)});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    marked_ = new IMGBIN(read(scratch_path("pair_marked.bmp")));
    plain_ = new IMGBIN(read(scratch_path("pair_default_marked.bmp")));
    alice_pub_ = new KEY(KEY::File(*alice_ + ".pub"));
    alice_key_ = new KEY(KEY::File(*alice_ + ".key"));
    bob_pub_ = new KEY(KEY::File(*bob_ + ".pub"));
  }

  static std::string* alice_;
  static std::string* bob_;
  static std::string* orig_name_;
  static IMGBIN* original_;
  static IMGBIN* marked_;
  static IMGBIN* plain_;
  static KEY* alice_pub_;
  static KEY* alice_key_;
  static KEY* bob_pub_;
};

std::string* KeyPair::alice_;
std::string* KeyPair::bob_;
std::string* KeyPair::orig_name_;
IMGBIN* KeyPair::original_;
IMGBIN* KeyPair::marked_;
IMGBIN* KeyPair::plain_;
KEY* KeyPair::alice_pub_;
KEY* KeyPair::alice_key_;
KEY* KeyPair::bob_pub_;

TEST_F(KeyPair, KeygenWritesASecretAndAPublicKey) {
  const std::string name = scratch_path("carol");
  // Even a process that would let everyone read its new files makes a
  // secret key only its owner may open.
  const KovaResult r = testsupport::run_in_child([&] {
    umask(0);
    std::vector<std::string> a = {"kova", "keygen", name};
    std::vector<char*> argv;
    for (auto& x : a) argv.push_back(x.data());
    argv.push_back(nullptr);
    return kova::run(static_cast<int>(a.size()), argv.data());
  });
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat((name + ".key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string fp = fingerprint_line(name + ".pub");
  EXPECT_EQ(r.out, "Fingerprint: " + fp + "\n");
  // Eight groups of four hex digits, the same in both files and for both
  // keys.
  EXPECT_TRUE(testing::internal::RE::FullMatch(fp, "[0-9a-f]{4}( [0-9a-f]{4}){7}")) << fp;
  EXPECT_EQ(fingerprint_line(name + ".key"), fp);
  EXPECT_EQ(KEY::File(name + ".pub").fingerprint(), fp);
  EXPECT_EQ(KEY::File(name + ".key").fingerprint(), fp);
  EXPECT_EQ(slurp(name + ".key").rfind("KOVA Ed25519 secret key v1\n", 0), 0u);
  EXPECT_EQ(slurp(name + ".pub").rfind("KOVA Ed25519 public key v1\n", 0), 0u);
  // Each pair is new.
  EXPECT_NE(fp, alice_pub_->fingerprint());
  // The other modes name nobody.
  EXPECT_EQ(KEY::Number(7).fingerprint(), "");
}

TEST_F(KeyPair, KeygenNeverOverwritesAndLeavesNothingWhenRefused) {
  const std::string secret = *alice_ + ".key", pub = *alice_ + ".pub";
  const std::string before_key = slurp(secret), before_pub = slurp(pub);
  const std::string lone = scratch_path("lone");
  testsupport::write_text(lone + ".pub", "kept\n");
  const struct {
    std::vector<std::string> args;
    std::string out, err;
  } casos[] = {
      {{"keygen", *alice_}, "", "Error: key file already exists: " + secret + "\n"},
      // An old public key alone is not replaced either, and no secret key
      // is left without its public one.
      {{"keygen", lone}, "", "Error: key file already exists: " + lone + ".pub\n"},
      {{"keygen", scratch_path("no/such/folder/dave")}, "",
       "Error: key file cannot be written: " + scratch_path("no/such/folder/dave.pub") + "\n"},
      {{"keygen", ""}, "", "Error: a key pair needs a name \n"},
      {{"keygen"}, "KOVA keygen NAME  writes a key pair: NAME.key (secret) and NAME.pub (public)\n",
       "Error: Invalid number of arguments \n"},
      {{"keygen", "a", "b"}, "KOVA keygen NAME  writes a key pair: NAME.key (secret) and NAME.pub (public)\n",
       "Error: Invalid number of arguments \n"},
  };
  for (const auto& k : casos) {
    const KovaResult r = run_kova(k.args);
    EXPECT_EQ(r.status, 1) << k.err;
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.err, k.err);
  }
  EXPECT_EQ(slurp(secret), before_key);
  EXPECT_EQ(slurp(pub), before_pub);
  EXPECT_FALSE(exists(lone + ".key"));
  EXPECT_EQ(slurp(lone + ".pub"), "kept\n");

  // A write that fails once the first file is made, the process ending as
  // every error ends it: neither file is left.
  const std::string cut = scratch_path("cut_short");
  const KovaResult r = testsupport::run_in_child([&] {
    testsupport::cap_file_size(200);  // the public key fits, the secret one not
    std::vector<std::string> a = {"kova", "keygen", cut};
    std::vector<char*> argv;
    for (auto& x : a) argv.push_back(x.data());
    argv.push_back(nullptr);
    return kova::run(static_cast<int>(a.size()), argv.data());
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: key file cannot be written: " + cut + ".key\n");
  EXPECT_FALSE(exists(cut + ".key"));
  EXPECT_FALSE(exists(cut + ".pub"));
}

TEST_F(KeyPair, SignsVerifiesWithThePublicKeyAndRestores) {
  const std::string marked = scratch_path("pair_marked.bmp"), restored = scratch_path("pair_restored.bmp");
  const std::string signer = "Signed by: " + fingerprint_line(*alice_ + ".pub") + "\n";
  // The public key verifies; so does the secret key, which holds it.
  for (const std::string& key : {*alice_ + ".pub", *alice_ + ".key"}) {
    std::remove(restored.c_str());
    const KovaResult r = kova_child({"v", at(key), marked, restored});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "AW VERIFIED: authentication watermark verified\n" + signer);
    testsupport::expect_same_pixels(read(restored), *original_);
  }
  // The library says who signed.
  const kova::VERIFICATION v = kova::VerifyPage(*marked_, *alice_pub_);
  ASSERT_TRUE(v.verified()) << v.reason;
  EXPECT_EQ(v.signer, alice_pub_->fingerprint());
  // Another pair's public key refuses the page, and nothing is written.
  std::remove(restored.c_str());
  const KovaResult r = kova_child({"v", at(*bob_ + ".pub"), marked, restored});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err == FAILED || r.err == "Erro VETOR::operator() - Indice invalido \n") << r.err;
  EXPECT_FALSE(exists(restored));
  // TamMAC is 512, given or not; signatures are deterministic.
  const std::string again = scratch_path("pair_again.bmp");
  ASSERT_EQ(kova_child({"s", *orig_name_, at(*alice_ + ".key"), again, "512"}).status, 0);
  EXPECT_EQ(slurp(again), slurp(marked));
  EXPECT_EQ(alice_key_->default_mac_bits(), 512);
}

TEST_F(KeyPair, APublicKeyCannotSign) {
  const std::string out = scratch_path("never.bmp"), pub = *alice_ + ".pub";
  // Refused before the page, which here does not exist, is read.
  const KovaResult r = kova_child({"s", scratch_path("nothing.bmp"), at(pub), out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: a public key cannot sign: " + pub + "\n");
  EXPECT_FALSE(exists(out));
  // Through the library, and through the key mode itself.
  imagorix::LANCAERROS guard;
  try {
    kova::SignPage(*original_, *alice_pub_);
    ADD_FAILURE() << "a public key signed";
  } catch (const imagorix::ERRO& e) {
    EXPECT_EQ(e.primeiro(), "Error: a public key cannot sign:");
    EXPECT_EQ(e.segundo(), pub);
  }
  try {
    alice_pub_->mode().code(*original_, 512, {});
    ADD_FAILURE() << "a public key made a code";
  } catch (const imagorix::ERRO& e) {
    EXPECT_EQ(e.primeiro(), "Error: a public key cannot sign:");
  }
}

TEST_F(KeyPair, EverySinglePixelChangeIsRefused) {
  ASSERT_TRUE(accepted(*marked_, *alice_pub_));
  const auto passed =
      forgeries::single_pixels_accepted(*marked_, [](const IMGBIN& p) { return accepted(p, *alice_pub_); });
  EXPECT_TRUE(passed.empty()) << forgeries::first_of(passed, "column");
}

TEST_F(KeyPair, EveryPairInARowUpTo256ApartIsRefused) {
  const auto passed =
      forgeries::row_pairs_accepted(*marked_, [](const IMGBIN& p) { return accepted(p, *alice_pub_); });
  EXPECT_TRUE(passed.empty()) << forgeries::first_of(passed, "distance");
}

// The default mode's weakness shown on the same original, and the same
// changes made to the signed page refused.
TEST_F(KeyPair, ChangesThatPassTheDefaultModeAreRefused) {
  const KEY plain = KEY::Number(20261211);
  const auto cancelling =
      forgeries::cancelling_in_default_mode(*plain_, [&](const IMGBIN& p) { return accepted(p, plain); });
  ASSERT_FALSE(cancelling.empty()) << "no cancelling pair found on the default mode's page";
  for (const auto& [a, b] : cancelling)
    EXPECT_FALSE(accepted(forgeries::flipped(*marked_, {a, b}), *alice_pub_))
        << "row " << a.first << " columns " << a.second << " and " << b.second;
}

TEST_F(KeyPair, NoModeVouchesForAnothersPages) {
  EXPECT_FALSE(accepted(*marked_, *bob_pub_));
  // The numeric key of the same carrier order reads the same header and
  // finds no MAC of its own there.
  EXPECT_FALSE(accepted(*marked_, KEY::Number(alice_pub_->mode().seed())));
  // The public key's file read as the secure mode's key file: kova never
  // takes it so, and the library's bytes of another file do not either.
  const std::string text = slurp(*alice_ + ".pub");
  EXPECT_EQ(KEY::FileBytes(text.data(), text.size()).fingerprint(), alice_pub_->fingerprint());
  std::vector<unsigned char> secure(40);
  for (int i = 0; i < 40; ++i) secure[i] = static_cast<unsigned char>(i * 29 + 3);
  const KEY keyfile = KEY::FileBytes(secure.data(), secure.size());
  EXPECT_FALSE(accepted(*marked_, keyfile));
  // Pages of the other modes are refused by the public key.
  const IMGBIN secure_page = kova::SignPage(*original_, keyfile).page;
  ASSERT_TRUE(accepted(secure_page, keyfile));
  EXPECT_FALSE(accepted(secure_page, *alice_pub_));
  ASSERT_TRUE(accepted(*plain_, KEY::Number(20261211)));
  EXPECT_FALSE(accepted(*plain_, *alice_pub_));
}

// A page is signed as the page that stands at its place in its document:
// moved, dropped into another document or given another count, it is
// refused; each page of a document verifies only at its own place.
TEST_F(KeyPair, EachPageIsBoundToItsPlace) {
  PLACE p;
  p.pages = 3;
  for (int i = 0; i < 16; ++i) p.document[i] = static_cast<unsigned char>(0xA0 + i);
  std::vector<IMGBIN> signed_pages;
  for (int page = 1; page <= 3; ++page) {
    p.page = page;
    kova::SIGNOPTIONS o;
    o.place = p;
    // Pages of a document carry their place too: a little more room.
    signed_pages.push_back(kova::SignPage(pages::Text(2 * NL, NC, 10 + page), *alice_key_, o).page);
  }
  for (int i = 0; i < 3; ++i)
    for (int page = 1; page <= 3; ++page) {
      p.page = page;
      EXPECT_EQ(accepted(signed_pages[i], *alice_pub_, p), i + 1 == page) << "page " << i + 1 << " at " << page;
    }
  p.page = 2;
  ASSERT_TRUE(accepted(signed_pages[1], *alice_pub_, p));
  PLACE other = p;
  other.pages = 4;
  EXPECT_FALSE(accepted(signed_pages[1], *alice_pub_, other));
  other = p;
  other.document[15] ^= 1;
  EXPECT_FALSE(accepted(signed_pages[1], *alice_pub_, other));
  EXPECT_FALSE(accepted(signed_pages[1], *alice_pub_, PLACE{}));
  // A page signed on its own is page 1 of 1 of no document.
  p.page = 1;
  p.pages = 1;
  EXPECT_FALSE(accepted(*marked_, *alice_pub_, p));
  EXPECT_TRUE(accepted(*marked_, *alice_pub_, PLACE{}));
}

// Key pair files are known by their first line; the wrong kind, a damaged or
// cut file and a secret key others may open end with one line naming the
// file, before the page (which here does not exist) is read.
TEST_F(KeyPair, KeyFilesOfTheWrongKindOrStateAreRefusedWithOneLine) {
  const std::string secret = slurp(*alice_ + ".key"), pub = slurp(*alice_ + ".pub");
  const auto file = [](const std::string& name, const std::string& text, mode_t mode = 0600) {
    const std::string path = testsupport::write_text(scratch_path(name), text);
    chmod(path.c_str(), mode);
    return path;
  };
  auto changed = [](std::string t, std::size_t at) {
    t[at] = t[at] == '0' ? '1' : '0';
    return t;
  };
  const std::size_t seed_digit = secret.find("seed ") + 5 + 17;
  const std::size_t pub_digit = pub.find("\npublic ") + 8 + 40;
  const std::string crlf = "KOVA Ed25519 public key v1\r\npublic " + pub.substr(pub.find("\npublic ") + 8, 64) +
                           "\r\nfingerprint " + fingerprint_line(*alice_ + ".pub") + "\r\n";
  const std::string damaged = "Error: key file is damaged or cut short: ";
  const std::string open = "Error: secret key file may be read by group or others; run chmod 600 ";
  struct Caso {
    std::string path;
    std::string err;  // empty: the key is taken
  };
  std::vector<Caso> casos = {
      {file("open.key", secret, 0640), ""},
      {file("others.key", secret, 0604), ""},
      {file("exec.key", secret, 0700), ""},
      {file("readonly.key", secret, 0400), ""},
      // Judged before anything past the first line is read: a damaged
      // secret key open to others is refused for its permissions.
      {file("open_damaged.key", secret.substr(0, 40), 0660), ""},
      {file("seed.key", changed(secret, seed_digit)), damaged},
      {file("pub_digit.pub", changed(pub, pub_digit), 0644), damaged},
      {file("v2.pub", "KOVA Ed25519 public key v2\n" + pub.substr(pub.find('\n') + 1), 0644),
       "Error: key file is of a kind or version this program does not know: "},
      {file("kind.pub", "KOVA Ed25519 private key v1\n", 0644),
       "Error: key file is of a kind or version this program does not know: "},
      {file("crlf.pub", crlf, 0644), ""},
      {file("no_end.pub", pub.substr(0, pub.size() - 1), 0644), ""},
      {file("extra.pub", pub + "\n", 0644), damaged},
  };
  casos[0].err = casos[1].err = casos[4].err = open;
  // Every length a file can be cut to.
  for (std::size_t n = 13; n + 1 < pub.size(); n += 7)
    casos.push_back({file("cut" + std::to_string(n) + ".pub", pub.substr(0, n), 0644), damaged});
  for (std::size_t n = 13; n + 1 < secret.size(); n += 11)
    casos.push_back({file("cut" + std::to_string(n) + ".key", secret.substr(0, n)), damaged});

  const std::string nothing = scratch_path("nothing.bmp"), out = scratch_path("never.bmp");
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.path);
    const KovaResult r = kova_child({"v", at(k.path), nothing, out});
    EXPECT_EQ(r.status, 1);
    if (k.err.empty()) {
      // Taken: the page is what fails.
      EXPECT_EQ(r.err, "Erro TipoImg - Abertura  " + nothing + "\n");
    } else {
      EXPECT_EQ(r.err, k.err + k.path + "\n");
    }
    EXPECT_FALSE(exists(out));
  }
  // The CRLF and the unended copies are the key.
  EXPECT_TRUE(accepted(*marked_, KEY::File(scratch_path("crlf.pub"))));
  EXPECT_TRUE(accepted(*marked_, KEY::File(scratch_path("no_end.pub"))));
}

// Any one byte of a key file changed gives the same key or a refusal,
// never another key: the fingerprint, and in the secret key the public key
// made again from the seed, tell. A change in "KOVA Ed25519 " makes a file
// of another family, which is the secure mode's key file as before.
TEST_F(KeyPair, NoChangedByteOfAKeyFileIsTakenForAnotherKey) {
  const std::string fp = alice_pub_->fingerprint();
  int refused = 0;
  for (const std::string& name : {*alice_ + ".pub", *alice_ + ".key"}) {
    const std::string text = slurp(name);
    for (std::size_t i = 0; i < text.size(); ++i)
      for (const unsigned char x : {0x01, 0x20, 0x80}) {
        std::string t = text;
        t[i] = static_cast<char>(static_cast<unsigned char>(t[i]) ^ x);
        imagorix::LANCAERROS guard;
        try {
          const KEY k = KEY::FileBytes(t.data(), t.size(), "changed");
          EXPECT_EQ(k.fingerprint(), i < 13 ? "" : fp) << name << " byte " << i << " ^ " << int(x);
        } catch (const imagorix::ERRO& e) {
          ++refused;
          EXPECT_TRUE(e.primeiro() == "Error: key file is damaged or cut short:" ||
                      e.primeiro() == "Error: key file is of a kind or version this program does not know:")
              << e.what() << " (" << name << " byte " << i << ")";
        }
      }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(KeyPair, TamMACIsThe512BitsOfTheSignature) {
  const std::string marked = scratch_path("pair_marked.bmp"), out = scratch_path("never.bmp");
  const std::string err = "Error: TamMAC must be 512 in the public-key mode \n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } casos[] = {
      {{"s", *orig_name_, at(*alice_ + ".key"), out, "128"}, err},
      {{"s", *orig_name_, at(*alice_ + ".key"), out, "544"}, err},
      {{"v", at(*alice_ + ".pub"), marked, out, "480"}, err},
      // The driver's own checks come first, as in every mode.
      {{"v", at(*alice_ + ".pub"), marked, out, "500"}, "Erro: TamMAC must be divisible by 32 \n"},
  };
  for (const auto& k : casos) {
    const KovaResult r = kova_child(k.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, k.err);
    EXPECT_FALSE(exists(out));
  }
  const KovaResult r = kova_child({"v", at(*alice_ + ".pub"), marked, out, "512"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::remove(out.c_str());
}

// Keys from bytes in memory: a seed signs what its public key verifies; a
// public key of the wrong size, or no point of the curve's main group, is
// refused with one line.
TEST(KeyPairBytes, SeedsAndPublicKeysInMemory) {
  std::vector<unsigned char> seed(32);
  for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(7 * i + 3);
  const KEY secret = KEY::SecretKey(seed.data(), seed.size());
  const IMGBIN page = pages::Text(NL, NC, 21);
  const kova::SIGNED s = kova::SignPage(page, secret);
  const auto pair = kova::KEYPAIR::Secret(seed.data(), seed.size(), "seed");
  const KEY pub = KEY::PublicKey(pair->public_key(), 32);
  const kova::VERIFICATION v = kova::VerifyPage(s.page, pub);
  ASSERT_TRUE(v.verified()) << v.reason;
  testsupport::expect_same_pixels(v.page, page);
  EXPECT_EQ(v.signer, secret.fingerprint());
  // The secret key's text, written and read back, is the same key.
  const std::string text = pair->secret_text();
  EXPECT_EQ(KEY::FileBytes(text.data(), text.size()).fingerprint(), secret.fingerprint());

  const std::vector<unsigned char> zeros(32, 0);  // a point of order 4
  EXPECT_EXIT(KEY::PublicKey(pair->public_key(), 31, "short"), testing::ExitedWithCode(1),
              testsupport::stderr_line("Error: an Ed25519 public key has 32 bytes: short"));
  EXPECT_EXIT(KEY::PublicKey(zeros.data(), 32, "zeros"), testing::ExitedWithCode(1),
              testsupport::stderr_line("Error: not an Ed25519 public key: zeros"));
  EXPECT_EXIT(KEY::SecretKey(seed.data(), 64, "long"), testing::ExitedWithCode(1),
              testsupport::stderr_line("Error: an Ed25519 secret key has 32 bytes: long"));
}

// The pinned files: a letter rendered by ghostscript (gs -sDEVICE=bmpmono
// -r72 -g301x121), signed with the key of seed 0x40, 0x41, ... 0x5F, whose
// public key file was written by PyNaCl from the README's description, and
// the signed page converted by netpbm's bmptopnm; once as it was signed
// before region tags, once with them. The same seed signs the letter into
// the same bytes as the file with tags today, and every file verifies with
// the pinned public key and gives the letter back: the signed message and
// the carriers of both layouts have not moved.
TEST(KeyPairPinned, TheSignedLetterStaysAsItWasSigned) {
  std::vector<unsigned char> seed(32);
  for (int i = 0; i < 32; ++i) seed[i] = static_cast<unsigned char>(0x40 + i);
  const IMGBIN letter = read(DATA + "kova_letter.bmp");
  const std::string ours = scratch_path("letter_signed.bmp");
  const kova::SIGNED s = kova::SignPage(letter, KEY::SecretKey(seed.data(), seed.size()));
  EXPECT_EQ(s.tag_level, 0);
  imagorix::imp(s.page, ours);
  EXPECT_TRUE(slurp(ours) == slurp(DATA + "kova_letter_signed_tags.bmp"));
  const KEY pub = KEY::File(DATA + "kova_letter.pub");
  EXPECT_EQ(pub.fingerprint(), "a803 6509 5ab6 6232 43d0 5a74 741f 18dd");
  for (const char* f : {"kova_letter_signed.bmp", "kova_letter_signed_netpbm.pbm", "kova_letter_signed_tags.bmp",
                        "kova_letter_signed_tags_netpbm.pbm"}) {
    SCOPED_TRACE(f);
    const kova::VERIFICATION v = kova::VerifyPage(kova::ReadMarkedPage(DATA + f), pub);
    ASSERT_TRUE(v.verified()) << v.reason;
    testsupport::expect_same_pixels(v.page, letter);
  }
}

}  // namespace
