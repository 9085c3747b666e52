// The watermark as a library (kova.h): pages signed and verified in memory
// give what the program gives, byte for byte once written; keys come from
// numbers, key files or bytes in memory; a page that does not verify is a
// verdict; and under a LANCAERROS guard every error is an exception carrying
// the program's exact line, after which a program goes on to its next page,
// leaving no file and no memory behind.
#include "kova.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/erro.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "kova_run.h"
#include "support/files.h"
#include "support/images.h"
#include "test_pages.h"

using imagorix::IMGBIN;
using kova::KEY;
using kova::VERDICT;
using testsupport::Bytes;
using testsupport::exists;
using testsupport::scratch_path;

namespace {

const std::string DATA = TEST_DATA_DIR "/";
const std::string SAMPLE = IMAGORIX_SOURCE_DIR "/sample/page.bmp";

IMGBIN read(const std::string& name) {
  IMGBIN img;
  imagorix::le(img, name);
  return img;
}

// The lines kova s prints, as the program joins them.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Signs through the library and writes the result; gives the progress lines.
std::vector<std::string> sign_file(const std::string& in, const KEY& key, const std::string& out, int T, int m) {
  std::vector<std::string> lines;
  const kova::SIGNED s =
      kova::SignPage(read(in), key, kova::SIGNOPTIONS{T, m, [&](const std::string& l) { lines.push_back(l); }, {}});
  imagorix::imp(s.page, out);
  return lines;
}

Bytes key_bytes() {
  Bytes k(40);
  for (int i = 0; i < 40; ++i) k[i] = static_cast<unsigned char>(i * 53 + 17);
  return k;
}

// Files left in the scratch folder whose names start with prefix.
int leftovers(const std::string& prefix) {
  int n = 0;
  if (DIR* d = opendir(testsupport::scratch_dir().c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) ++n;
    closedir(d);
  }
  return n;
}

}  // namespace

// The pinned page and the sample page: the library's marked page, once
// written, is the program's file byte for byte, its lines are the program's
// output, and what it reports is the search's last region.
TEST(Api, SigningGivesTheProgramsBytesAndLines) {
  const std::string pinned = DATA + "kova_page_marked.bmp";
  const std::string ours = scratch_path("api_pinned.bmp");
  std::vector<std::string> lines;
  const kova::SIGNED s = kova::SignPage(read(DATA + "kova_page.bmp"), KEY::Number(31415926),
                                        kova::SIGNOPTIONS{64, 4, [&](const std::string& l) { lines.push_back(l); }, {}});
  imagorix::imp(s.page, ours);
  EXPECT_TRUE(slurp(ours) == slurp(pinned));
  const KovaResult program = run_kova({"s", DATA + "kova_page.bmp", "31415926", scratch_path("prog.bmp"), "64", "4"});
  ASSERT_EQ(program.status, 0);
  EXPECT_EQ(joined(lines), program.out);
  EXPECT_EQ(s.begin, 176);
  EXPECT_EQ(s.length, 192);
  EXPECT_EQ(s.compressed, 100);
  EXPECT_EQ(s.carriers, 16 + 64 + 21 + 100);
  EXPECT_EQ(s.largest_vis, 150);

  const std::string sample = scratch_path("api_sample.bmp"), sample_prog = scratch_path("prog_sample.bmp");
  const std::vector<std::string> sample_lines = sign_file(SAMPLE, KEY::Number(20261209), sample, 128, 3);
  const KovaResult p2 = run_kova({"s", SAMPLE, "20261209", sample_prog});
  ASSERT_EQ(p2.status, 0);
  EXPECT_EQ(joined(sample_lines), p2.out);
  EXPECT_TRUE(slurp(sample) == slurp(sample_prog));
  // Without a progress sink the search is silent and the page the same.
  EXPECT_TRUE(testsupport::same_pixels(kova::SignPage(read(SAMPLE), KEY::Number(20261209)).page, read(sample)));
}

// A page lent to SignPage is left as it was; one handed over with std::move
// is marked in its own words, so that a caller holding a large page does not
// hold it twice. Both give the same marked page.
TEST(Api, APageHandedOverIsMarkedInItsOwnWords) {
  IMGBIN page = read(DATA + "kova_page.bmp");
  const IMGBIN original = page;
  const kova::SIGNOPTIONS o{64, 4, {}, {}};
  const kova::SIGNED lent = kova::SignPage(page, KEY::Number(31415926), o);
  EXPECT_TRUE(testsupport::same_pixels(page, original));
  const std::uint32_t* const words = page.data();
  const kova::SIGNED handed = kova::SignPage(std::move(page), KEY::Number(31415926), o);
  EXPECT_EQ(handed.page.data(), words);
  EXPECT_TRUE(testsupport::same_pixels(handed.page, lent.page));
}

TEST(Api, VerifyingGivesTheOriginalOrAVerdict) {
  const IMGBIN marked = read(DATA + "kova_page_marked.bmp");
  const kova::VERIFICATION ok = kova::VerifyPage(marked, KEY::Number(31415926), 64);
  ASSERT_TRUE(ok.verified()) << ok.reason;
  EXPECT_TRUE(testsupport::same_pixels(ok.page, read(DATA + "kova_page.bmp")));

  IMGBIN changed = marked;
  changed.set(58, 58, !changed.get(58, 58));
  const struct Case {
    const char* what;
    IMGBIN page;
    KEY key;
    int T;
    VERDICT verdict;
    std::string reason;
  } cases[] = {
      {"a changed pixel", changed, KEY::Number(31415926), 64, VERDICT::MODIFIED,
       "AW FAILED: image was modified or a wrong key was used"},
      // What the program says to these two, as a verdict.
      {"another key", marked, KEY::Number(31415927), 64, VERDICT::NO_MARK, "Erro VETOR::operator() - Indice invalido"},
      {"another MAC size", marked, KEY::Number(31415926), 96, VERDICT::MODIFIED,
       "AW FAILED: image was modified or a wrong key was used"},
      {"too small for the MAC", IMGBIN(9, 9, 1), KEY::Number(1), 32, VERDICT::NO_MARK, "Error: Image too small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kova::VERIFICATION v = kova::VerifyPage(c.page, c.key, c.T);
    EXPECT_EQ(v.verdict, c.verdict);
    EXPECT_EQ(v.reason, c.reason);
    EXPECT_EQ(v.page.nl(), 0);  // nothing restored
  }
}

// A key file's bytes in memory are the key file: either signs what the
// other verifies, and the program agrees.
TEST(Api, KeyFileBytesInMemoryAreTheKeyFile) {
  const Bytes k = key_bytes();
  const std::string path = testsupport::write_bytes(scratch_path("api.key"), k);
  const IMGBIN page = pages::Text(40, 200, 3);
  const kova::SIGNED s = kova::SignPage(page, KEY::FileBytes(k.data(), k.size()));
  const kova::VERIFICATION v = kova::VerifyPage(s.page, KEY::File(path));
  ASSERT_TRUE(v.verified()) << v.reason;
  EXPECT_TRUE(testsupport::same_pixels(v.page, page));
  const std::string marked = scratch_path("api_bytes_marked.bmp");
  imagorix::imp(s.page, marked);
  const KovaResult r = run_kova({"v", "@" + path, marked, scratch_path("api_bytes_back.bmp")});
  EXPECT_EQ(r.status, 0) << r.err;
  // One byte more is another key.
  Bytes longer = k;
  longer.push_back(0);
  EXPECT_FALSE(kova::VerifyPage(s.page, KEY::FileBytes(longer.data(), longer.size())).verified());
}

// A batch over files in the throwing mode: each error is an exception with
// the line the program prints, and the next file is taken; a page that does
// not verify is a verdict, not an exception.
TEST(Api, UnderTheGuardErrorsAreExceptionsAndTheBatchGoesOn) {
  const std::string good = DATA + "kova_page_marked.bmp";
  Bytes cut = testsupport::read_bytes(good);
  cut.resize(cut.size() - 100);
  const std::string corrupt = testsupport::write_bytes(scratch_path("api_corrupt.bmp"), cut);
  const std::string unwritable = scratch_path("no/such/folder/back.bmp");
  struct Item {
    std::string in, key, out;
    std::string error;  // the exception's line; empty when none
    bool verified;
  } items[] = {
      {corrupt, "31415926", scratch_path("api_b1.bmp"), "Erro IMGBIN::LeBmp - Fim inesperado ", false},
      {good, "31415926", scratch_path("api_b2.bmp"), "", true},
      {good, "7", scratch_path("api_b3.bmp"), "", false},
      {good, "31415926", unwritable, "Erro IMGBIN::ImpBmp - abertura de  " + unwritable, true},
      {good, std::string("@").append(scratch_path("none.key")), scratch_path("api_b5.bmp"),
       "Error: key file cannot be read: " + scratch_path("none.key"), false},
  };
  int done = 0;
  {
    imagorix::LANCAERROS guard;
    for (const Item& it : items) {
      SCOPED_TRACE(it.key);
      bool verified = false;
      try {
        const kova::VERIFICATION v = kova::VerifyPage(kova::ReadMarkedPage(it.in), KEY::Argument(it.key), 64);
        verified = v.verified();
        if (verified) imagorix::imp(v.page, it.out);
        EXPECT_TRUE(it.error.empty()) << "no exception for " << it.error;
      } catch (const imagorix::ERRO& e) {
        EXPECT_EQ(e.what(), it.error);
      }
      EXPECT_EQ(verified, it.verified);
      EXPECT_EQ(exists(it.out), it.verified && it.error.empty());
      ++done;
    }
  }
  EXPECT_EQ(done, 5);
  EXPECT_FALSE(imagorix::LancandoErros());
  // Signing errors too, with the program's line.
  imagorix::LANCAERROS guard;
  try {
    kova::SignPage(IMGBIN(9, 9, 1), KEY::Number(1));
    ADD_FAILURE() << "a page too small was signed";
  } catch (const imagorix::ERRO& e) {
    EXPECT_STREQ(e.what(), "Error: Too small image: decrease TamMAC or increase image ");
    EXPECT_EQ(e.primeiro(), "Error: Too small image: decrease TamMAC or increase image");
    EXPECT_EQ(e.segundo(), "");
  }
}

// A write that fails part way, in the throwing mode: the exception says so
// and neither the file nor the temporary file it was written under is left.
TEST(Api, AFailedWriteUnderTheGuardLeavesNoFile) {
  const IMGBIN page = pages::Text(600, 800, 5);
  const std::string out = scratch_path("api_cut.bmp");
  const KovaResult r = testsupport::run_in_child([&] {
    testsupport::cap_file_size(4096);
    imagorix::LANCAERROS guard;
    try {
      imagorix::imp(page, out);
    } catch (const imagorix::ERRO& e) {
      std::printf("%s\n", e.what());
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Erro IMGBIN::ImpBmp - Falha de escrita  " + out + "\n");
  EXPECT_FALSE(exists(out));
  EXPECT_EQ(leftovers(".imagorix-"), 0);
}

// Without the guard nothing changed: an error ends the process with its line
// and status 1.
TEST(ApiDeath, WithoutTheGuardErrorsEndTheProcess) {
  EXPECT_EXIT(kova::SignPage(IMGBIN(9, 9, 1), KEY::Number(1)), testing::ExitedWithCode(1),
              testsupport::stderr_line("Error: Too small image: decrease TamMAC or increase image "));
  EXPECT_EXIT(kova::SignPage(IMGBIN(90, 90, 1), KEY::Number(1), kova::SIGNOPTIONS{128, 34, {}, {}}),
              testing::ExitedWithCode(1), testsupport::stderr_line("Error: m must be between 2 and 33 "));
  EXPECT_EXIT(KEY::Argument("0x1F"), testing::ExitedWithCode(1), testsupport::stderr_line("Error: secretkey reading "));
  EXPECT_EXIT(kova::VerifyPage(IMGBIN(90, 90, 1), KEY::Number(1), -32), testing::ExitedWithCode(1),
              testsupport::stderr_line("Error: TamMAC must be positive "));
}
