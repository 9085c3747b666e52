// kova mark: many files signed in one call into an output folder that keeps
// their paths, every output checked by kova check and kova v; a rerun skips
// what is already signed, and a file that cannot be signed fails alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "archive_pages.h"
#include "support/images.h"

using archivetest::lines;
using testsupport::exists;
using testsupport::scratch_path;
using testsupport::write_text;

namespace {

const std::string DATA = TEST_DATA_DIR "/";

// Made once, on the first call, and shared by every test in this file, so all of them sign with
// the same secret key file.
const std::string& key() {
  static const std::string k = archivetest::key_file("mark.key", 3);
  return k;
}

// A folder of n small pages, every fifth in a subfolder.
std::string pages_folder(const std::string& name, int n, unsigned seed) {
  // Pages are named p1000 upward and each is drawn from seed + i, so no two are alike; every i
  // divisible by 5 goes to the subfolder. For n = 6 that puts p1000 and p1005 in sub and p1001 to
  // p1004 at the top.
  const std::string dir = scratch_path(name);
  std::filesystem::create_directories(dir + "/sub");
  for (int i = 0; i < n; ++i)
    archivetest::page(dir + (i % 5 ? "/" : "/sub/") + "p" + std::to_string(1000 + i) + ".bmp", seed + i);
  return dir;
}

// Every regular file under dir, at any depth, mapped to its last write time; two equal maps show
// that a run neither rewrote, added nor removed a file.
std::map<std::string, std::filesystem::file_time_type> times(const std::string& dir) {
  std::map<std::string, std::filesystem::file_time_type> m;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().string()] = e.last_write_time();
  return m;
}

TEST(Mark, AFolderOfPagesAndDocumentsSignsAndChecksInOneCallEach) {
  const std::string in = pages_folder("m_in", 200, 500), out = scratch_path("m_out");
  std::filesystem::copy_file(DATA + "gs_contrato_3pag_g4.tif", in + "/contract.tif");
  std::filesystem::copy_file(DATA + "gs_contrato_3pag_camada.pdf", in + "/sub/contract.pdf");
  // Mark writes one line per input file; 200 pages and 2 documents give 202. Top-level files come
  // first in name order, so contract.tif precedes p1001.bmp and the subfolder's p1195 is last.
  const KovaResult m = run_kova({"mark", "-j", "2", key(), "-o", out, in});
  EXPECT_EQ(m.status, 0) << m.err;
  const std::vector<std::string> signed_lines = lines(m.out);
  ASSERT_EQ(signed_lines.size(), 202u);
  EXPECT_EQ(signed_lines[0], in + "/contract.tif: signed -> " + out + "/contract.tif, 3 pages");
  EXPECT_EQ(signed_lines[1], in + "/p1001.bmp: signed -> " + out + "/p1001.bmp");
  EXPECT_EQ(signed_lines[201], in + "/sub/p1195.bmp: signed -> " + out + "/sub/p1195.bmp");

  // Every page verifies, in one call, and restores the page signed.
  const KovaResult c = run_kova({"check", key(), out});
  EXPECT_EQ(c.status, 0);
  const std::vector<std::string> checked = lines(c.out);
  // Check writes one line per page rather than per file: 200 pages plus the 3 pages of each
  // document give 206.
  ASSERT_EQ(checked.size(), 206u);
  for (const std::string& l : checked) EXPECT_NE(l.find(": verified"), std::string::npos) << l;
  // One page from the top folder and one from the subfolder must come back from kova v pixel for
  // pixel as they were before signing.
  for (const char* f : {"/p1001.bmp", "/sub/p1000.bmp"}) {
    const std::string back = scratch_path("m_back.bmp");
    ASSERT_EQ(run_kova({"v", key(), out + f, back}).status, 0);
    imagorix::IMGBIN a, b;
    imagorix::le(a, in + f);
    imagorix::le(b, back);
    EXPECT_TRUE(testsupport::same_pixels(a, b)) << f;
  }

  // A page changed, a page signed with another key and a file that cannot
  // be read: their lines, and the status of the worst.
  archivetest::turn_pixel(out + "/p1002.bmp", 30, 40);
  archivetest::signed_page(out + "/p1003.bmp", 503, archivetest::key_file("mark_other.key", 9));
  // A file holding only the two letters "BM" cannot be read as a page, so check reports an error
  // for it rather than a verdict.
  write_text(out + "/p1004.bmp", "BM");
  const KovaResult t = run_kova({"check", key(), out});
  EXPECT_EQ(t.status, 1);
  std::vector<std::string> refused;
  for (const std::string& l : lines(t.out))
    if (l.find(": verified") == std::string::npos) refused.push_back(l);
  ASSERT_EQ(refused.size(), 3u);
  EXPECT_EQ(refused[0], out + "/p1002.bmp: modified: AW FAILED: image was modified or a wrong key was used");
  // Only the path prefix is fixed for the page signed with another key.
  EXPECT_EQ(refused[1].rfind(out + "/p1003.bmp: ", 0), 0u);
  EXPECT_EQ(refused[2].rfind(out + "/p1004.bmp: error: Erro", 0), 0u) << refused[2];
  // Checked alone, a refused page ends check with 2 and an unreadable file with 1; the mixed run
  // above ends with 1.
  for (const auto& [file, status] :
       std::vector<std::pair<std::string, int>>{{"/p1002.bmp", 2}, {"/p1003.bmp", 2}, {"/p1004.bmp", 1}})
    EXPECT_EQ(run_kova({"check", key(), out + file}).status, status) << file;
}

TEST(Mark, ARerunSkipsWhatIsSignedAndNewerThanItsFile) {
  const std::string in = pages_folder("r_in", 6, 600), out = scratch_path("r_out");
  ASSERT_EQ(run_kova({"mark", key(), "-o", out, in}).status, 0);
  const auto first = times(out);
  const KovaResult again = run_kova({"mark", key(), "-o", out, in});
  EXPECT_EQ(again.status, 0);
  for (const std::string& l : lines(again.out)) EXPECT_NE(l.find(": skipped -> "), std::string::npos) << l;
  // Unchanged times show that the second run rewrote no output.
  EXPECT_EQ(times(out), first);
  // An input changed after its output was written, and an output removed,
  // are signed again; nothing else.
  const std::string changed = in + "/p1001.bmp";
  // The input is dated five seconds after its own output, so the rerun must see it as newer and
  // sign it again.
  const std::filesystem::file_time_type later = first.at(out + "/p1001.bmp") + std::chrono::seconds(5);
  std::filesystem::last_write_time(changed, later);
  std::filesystem::remove(out + "/sub/p1000.bmp");
  const KovaResult third = run_kova({"mark", key(), "-o", out, in});
  EXPECT_EQ(third.status, 0);
  const std::vector<std::string> l = lines(third.out);
  // Each of the six inputs still gets a line: p1001 to p1004 first, then sub/p1000 and sub/p1005,
  // so l[4] is the output that was removed.
  ASSERT_EQ(l.size(), 6u);
  int signed_again = 0;
  for (const std::string& s : l) signed_again += s.find(": signed -> ") != std::string::npos;
  EXPECT_EQ(signed_again, 2);
  EXPECT_EQ(l[0], changed + ": signed -> " + out + "/p1001.bmp");
  EXPECT_EQ(l[4], in + "/sub/p1000.bmp: signed -> " + out + "/sub/p1000.bmp");
  // Only the counts are fixed; the text between the two parts is free.
  EXPECT_TRUE(archivetest::summary(third.err, "signed 2 files, 2 pages in ", ": 4 up to date, 0 errors\n"))
      << third.err;
  // --force signs everything again.
  const KovaResult forced = run_kova({"-q", "mark", "--force", key(), "-o", out, in});
  EXPECT_EQ(forced.err, "");
  for (const std::string& s : lines(forced.out)) EXPECT_NE(s.find(": signed -> "), std::string::npos) << s;
}

TEST(Mark, AFileThatCannotBeSignedFailsAloneAndIsTriedAgain) {
  const std::string in = pages_folder("f_in", 3, 700), out = scratch_path("f_out");
  // A noise page leaves no room for the mark, so signing it fails while the other two pages are
  // signed.
  imagorix::imp(pages::Noise(120, 150, 7), in + "/p1001.bmp");  // noise does not compress
  // The failed file leaves no output behind, so the second round tries it again and fails the same
  // way, while p1002, signed in round one, is skipped.
  for (int round = 0; round < 2; ++round) {
    const KovaResult r = run_kova({"mark", key(), "-o", out, in});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> l = lines(r.out);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], in + "/p1001.bmp: error -> " + out + "/p1001.bmp: Error: Impossible to authenticate the image");
    EXPECT_NE(l[1].find(round == 0 ? ": signed -> " : ": skipped -> "), std::string::npos) << l[1];
    EXPECT_FALSE(exists(out + "/p1001.bmp"));
  }
}

TEST(Mark, OutputsTakeTheFormatAsked) {
  const std::string in = scratch_path("as_in"), out = scratch_path("as_out");
  std::filesystem::create_directories(in);
  archivetest::page(in + "/a.bmp", 801);
  std::filesystem::copy_file(DATA + "gs_contrato_3pag_camada.pdf", in + "/b.pdf");
  const KovaResult r = run_kova({"mark", "--as", "tif", key(), "-o", out, in});
  EXPECT_EQ(r.status, 0) << r.out;
  // With --as tif each output keeps its name but takes the .tif extension, and the PDF's three
  // pages become one three-page TIFF.
  EXPECT_EQ(r.out,
            in + "/a.bmp: signed -> " + out + "/a.tif\n" + in + "/b.pdf: signed -> " + out + "/b.tif, 3 pages\n");
  const KovaResult c = run_kova({"check", key(), out + "/a.tif", out + "/b.tif"});
  EXPECT_EQ(c.status, 0) << c.out;
  // One line for a.tif and three for the pages of b.tif.
  EXPECT_EQ(lines(c.out).size(), 4u);
}

TEST(Mark, WrongRunsEndBeforeAnythingIsWritten) {
  const std::string in = pages_folder("w_in", 2, 900), out = scratch_path("w_out");
  const std::string usage = "KOVA mark [options] secretkey -o FOLDER FILE|FOLDER...   (kova --help for the options)\n";
  const std::string pub = scratch_path("bob");
  // A real key pair, so that its public half can be offered where a secret key is needed.
  ASSERT_EQ(run_kova({"keygen", pub}).status, 0);
  // Two files of one name in two folders named by absolute paths: both
  // would keep only their name.
  const std::string a = in + "/p1001.bmp", b = pages_folder("w_in2", 2, 950) + "/p1001.bmp";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  };
  const Case cases[] = {
      {{"mark", key(), in}, usage, "Error: no output folder given (-o FOLDER) \n"},
      {{"mark", "-m", "1", key(), "-o", out, in}, "", "Error: m must be between 2 and 33 \n"},
      {{"mark", "@" + pub + ".pub", "-o", out, in}, "", "Error: a public key cannot sign: " + pub + ".pub\n"},
      {{"mark", key(), "-o", out, a, b}, "", "Error: two files would be signed into " + out + "/p1001.bmp\n"},
      {{"mark", key(), "-o", in, in}, "", "Error: a file would be signed over itself: " + in + "/p1001.bmp\n"},
  };
  for (const Case& c : cases) {
    const KovaResult r = run_kova(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // None of the five runs created the output folder.
  EXPECT_FALSE(exists(out));
}

}  // namespace
