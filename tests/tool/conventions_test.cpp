// What every command-line program is expected to have: --help (status 0),
// --version, and -q to leave out kova's progress lines, while the bare kova
// keeps its usage and status.
#include <gtest/gtest.h>


#include "archive_pages.h"

using archivetest::lines;
using testsupport::scratch_path;

namespace {

const std::string DATA = TEST_DATA_DIR "/";

TEST(Conventions, HelpPrintsTheUsageAndTheNewCommandsWithStatusZero) {
  const KovaResult bare = run_kova({});
  const KovaResult help = run_kova({"--help"});
  EXPECT_EQ(bare.status, 1);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The bare kova's usage first, as it is, then the rest.
  ASSERT_EQ(lines(bare.out).size(), 13u);
  EXPECT_EQ(help.out.rfind(bare.out, 0), 0u);
  for (const char* word : {"KOVA keygen NAME", "KOVA check [options]", "KOVA mark [options]", "--shard K/N", "--json",
                           "-j N", "KOVA -q s", "--version"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST(Conventions, BothProgramsGiveOneVersion) {
  const KovaResult k = run_kova({"--version"});
  const KovaResult i = testsupport::run_program(IMAGORIX_EXE, {"--version"});
  EXPECT_EQ(k.status, 0);
  EXPECT_EQ(i.status, 0);
  // "kova X.Y.Z": three numbers joined by dots, and the line's end. (No
  // std::regex: GCC warns inside it in the sanitizer builds.)
  ASSERT_EQ(k.out.rfind("kova ", 0), 0u) << k.out;
  ASSERT_FALSE(k.out.empty());
  ASSERT_EQ(k.out.back(), '\n');
  const std::string version = k.out.substr(5, k.out.size() - 6);
  int numbers = 0, digits = 0;
  for (char c : version + ".") {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      ASSERT_EQ(c, '.') << k.out;
      ASSERT_GT(digits, 0) << k.out;
      ++numbers;
      digits = 0;
    }
  }
  EXPECT_EQ(numbers, 3) << k.out;
  EXPECT_EQ(i.out, "imagorix " + version + "\n");
}

TEST(Conventions, QuietSigningWritesTheSameFileWithoutItsLines) {
  const std::string page = archivetest::page(scratch_path("q.bmp"), 5);
  const std::string loud = scratch_path("loud.bmp"), quiet = scratch_path("quiet.bmp");
  const KovaResult l = run_kova({"s", page, "1234", loud});
  const KovaResult q = run_kova({"-q", "s", page, "1234", quiet});
  EXPECT_EQ(l.status, 0);
  EXPECT_EQ(q.status, 0);
  EXPECT_NE(l.out.find("Beginning: "), std::string::npos);
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(q.err, "");
  EXPECT_EQ(testsupport::read_bytes(quiet), testsupport::read_bytes(loud));
  // A document's page lines go too; verifying still says that it verified.
  const std::string key = archivetest::key_file("q.key", 4), doc = scratch_path("q.tif");
  const KovaResult d = run_kova({"-q", "s", DATA + "gs_contrato_3pag_g4.tif", key, doc});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, "");
  const KovaResult v = run_kova({"-q", "v", key, doc, scratch_path("q_back.tif")});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "AW VERIFIED: authentication watermark verified\n");
}

TEST(Conventions, OptionsAloneAreTheBareUsage) {
  const KovaResult bare = run_kova({});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-q"}, {"-q", "-q"}, {"-x", "a", "b", "c"}}) {
    const KovaResult r = run_kova(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, bare.out);
    EXPECT_EQ(r.err, "Error: Invalid number of arguments \n");
  }
}

}  // namespace
