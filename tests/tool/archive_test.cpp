// The pieces of kova check and kova mark taken one by one: the records'
// lines, JSON and bytes, the split into shards, the gathering of files and
// the names of outputs, the rule that skips a finished output, and the
// progress bar's text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "archive/inputs.h"
#include "archive/progress.h"
#include "archive/report.h"
#include "kova_run.h"
#include "support/files.h"

using kova::archive::INPUT;
using kova::archive::OUTCOME;
using kova::archive::RECORD;
using kova::AREA;
using testsupport::scratch_path;
using testsupport::write_text;

namespace {

// Each case pairs a record with the exact line Line must give for it; the members run file,
// output, page, pages, outcome, reason, signer, regions, and each region is rows row0-row1, cols
// col0-col1.
struct LineCase {
  RECORD r;
  std::string line;
};

TEST(ArchiveReport, LinesSayWhatEachRecordHolds) {
  const std::string fp = "1a2b 3c4d 5e6f 7081 92a3 b4c5 d6e7 f809";
  // The page part appears only when pages is above one, the arrow only with an output, the page
  // count only for a signed file of several pages, and ", signed by" only with a signer.
  const LineCase cases[] = {
      {{"a.bmp", "", 1, 1, OUTCOME::VERIFIED, "", "", {}}, "a.bmp: verified"},
      {{"a.bmp", "", 1, 1, OUTCOME::VERIFIED, "", fp, {}}, "a.bmp: verified, signed by " + fp},
      {{"d.tif", "", 2, 3, OUTCOME::MODIFIED, "AW FAILED: x", "", {{1, 2, 3, 4}, {10, 20, 30, 40}}},
       "d.tif page 2 of 3: modified, changed rows 1-2 cols 3-4 rows 10-20 cols 30-40: AW FAILED: x"},
      {{"d.tif", "", 3, 3, OUTCOME::MISPLACED, "Error: signed as page 1 of 3 of its document", "", {}},
       "d.tif page 3 of 3: misplaced: Error: signed as page 1 of 3 of its document"},
      {{"n.bmp", "", 1, 1, OUTCOME::NO_MARK, "Error: Image too small", "", {}},
       "n.bmp: no-mark: Error: Image too small"},
      {{"x", "", 0, 0, OUTCOME::ERROR, "Erro TipoImg - Abertura  x", "", {}}, "x: error: Erro TipoImg - Abertura  x"},
      {{"in/d.pdf", "out/d.pdf", 0, 12, OUTCOME::SIGNED, "", fp, {}},
       "in/d.pdf: signed -> out/d.pdf, 12 pages, signed by " + fp},
      {{"in/a.bmp", "out/a.bmp", 0, 1, OUTCOME::SIGNED, "", "", {}}, "in/a.bmp: signed -> out/a.bmp"},
      {{"in/a.bmp", "out/a.bmp", 0, 0, OUTCOME::SKIPPED, "", "", {}}, "in/a.bmp: skipped -> out/a.bmp"},
      // A name cannot break its line, nor pass for an escape.
      {{"a\nb\\c\t\x01.bmp", "", 1, 1, OUTCOME::VERIFIED, "", "", {}}, "a\\nb\\\\c\\t\\x01.bmp: verified"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(kova::archive::Line(c.r), c.line);
}

// Status maps outcomes that leave the page as it should be to 0, outcomes that find it changed,
// unmarked or out of place to 2, and an error to 1.
TEST(ArchiveReport, StatusesAreTheExitStatusesOfTheOutcomes) {
  const std::pair<OUTCOME, int> cases[] = {{OUTCOME::VERIFIED, 0}, {OUTCOME::SIGNED, 0},  {OUTCOME::SKIPPED, 0},
                                           {OUTCOME::MODIFIED, 2}, {OUTCOME::NO_MARK, 2}, {OUTCOME::MISPLACED, 2},
                                           {OUTCOME::ERROR, 1}};
  // Word names the outcome in the failure message, so a wrong status says which outcome it came
  // from.
  for (const auto& [o, s] : cases) EXPECT_EQ(kova::archive::Status(o), s) << kova::archive::Word(o);
}

TEST(ArchiveReport, JsonStringsEscapeWhatJsonMust) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\n\r\t\x01\x1f", "\"\\n\\r\\t\\u0001\\u001f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84\""},
      // Bytes that are not UTF-8, as Python's surrogateescape reads them:
      // a stray byte, a cut sequence, an overlong form, an encoded surrogate.
      {"a\xff"
       "b",
       "\"a\\udcffb\""},
      {"\xc3", "\"\\udcc3\""},
      {"\xc0\xaf", "\"\\udcc0\\udcaf\""},
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(kova::archive::JsonString(in), out);
}

// Members come in a fixed order and "output" appears only when the record has one; each region's
// four values become row0, row1, col0, col1 in that order.
TEST(ArchiveReport, JsonLinesHoldEveryMember) {
  const RECORD r{"d.tif", "", 2, 3, OUTCOME::MODIFIED, "AW FAILED: x", "", {{1, 2, 3, 4}}};
  EXPECT_EQ(kova::archive::Json(r),
            "{\"file\": \"d.tif\", \"page\": 2, \"pages\": 3, \"verdict\": \"modified\", \"status\": 2, "
            "\"reason\": \"AW FAILED: x\", \"signer\": \"\", \"regions\": [{\"row0\": 1, \"row1\": 2, "
            "\"col0\": 3, \"col1\": 4}]}");
  const RECORD s{"a.bmp", "o/a.bmp", 0, 1, OUTCOME::SIGNED, "", "", {}};
  EXPECT_EQ(kova::archive::Json(s),
            "{\"file\": \"a.bmp\", \"output\": \"o/a.bmp\", \"page\": 0, \"pages\": 1, \"verdict\": \"signed\", "
            "\"status\": 0, \"reason\": \"\", \"signer\": \"\", \"regions\": []}");
}

TEST(ArchiveReport, RecordsCrossThePipeUnchangedAndDamageIsNoticed) {
  // The name is built with an explicit length so that its NUL byte is kept, and the second region
  // holds a negative value; together with an empty record, this checks that nothing is cut or
  // sign-mangled in transit.
  const std::vector<RECORD> v = {
      {std::string("a\0b\xff", 4), "o", 7, 9, OUTCOME::MISPLACED, "why", "fp", {{1, 2, 3, 4}, {-1, 0, 5, 6}}},
      {"", "", 0, 0, OUTCOME::ERROR, "", "", {}},
  };
  const std::string bytes = kova::archive::Pack(v);
  std::vector<RECORD> back;
  // ASSERT stops the test here, so back is never compared after a failed decode.
  ASSERT_TRUE(kova::archive::Unpack(bytes, back));
  EXPECT_EQ(back, v);
  // Cut anywhere, or with bytes after it, a message is refused.
  for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(kova::archive::Unpack(bytes.substr(0, n), back)) << n;
  EXPECT_FALSE(kova::archive::Unpack(bytes + "x", back));
  // An outcome past the last one.
  std::string bad = kova::archive::Pack({RECORD{}});
  // The test takes byte 20 of a one-record message to hold the outcome; 99 is beyond any outcome
  // used above.
  bad[4 + 4 + 4 + 4 + 4] = 99;
  EXPECT_FALSE(kova::archive::Unpack(bad, back));
}

// Shards against the plain rule, worked out item by item: of count items
// split into N parts, item i (from 0) belongs to the part k for which
// (k - 1) count < (i + 1) N <= k count.
TEST(ArchiveShards, PartsFollowOneAnotherAndHoldEveryItemOnce) {
  // Counts of 0 and counts below n make some parts empty, which the rule must still place in
  // sequence.
  for (std::size_t count : {0u, 1u, 2u, 5u, 7u, 200u, 1001u})
    for (int n : {1, 2, 3, 4, 7, 16}) {
      // smallest starts at count because no part can hold more than every item.
      std::size_t expected_first = 0, smallest = count, largest = 0;
      for (int k = 1; k <= n; ++k) {
        std::size_t first, last;
        kova::archive::ShardRange(count, k, n, first, last);
        EXPECT_EQ(first, expected_first) << count << " " << k << "/" << n;
        for (std::size_t i = first; i < last; ++i) {
          // Products are widened so that (i + 1) n and k count are compared exactly. For count 5
          // and n 2: part 1 takes i = 0, 1 (0 < 2, 4 <= 5), and part 2 takes i = 2..4 (5 < 6, 8,
          // 10 <= 10), so the ranges are [0, 2) and [2, 5).
          const unsigned long long at = static_cast<unsigned long long>(i + 1) * n;
          EXPECT_LT(static_cast<unsigned long long>(k - 1) * count, at);
          EXPECT_LE(at, static_cast<unsigned long long>(k) * count);
        }
        smallest = std::min(smallest, last - first);
        largest = std::max(largest, last - first);
        expected_first = last;
      }
      // The last part must end at count, so the parts together hold every item.
      EXPECT_EQ(expected_first, count);
      EXPECT_LE(largest - smallest, 1u);
    }
}

TEST(ArchiveShards, OnlyKOverNIsTaken) {
  int k = 0, n = 0;
  EXPECT_TRUE(kova::archive::ReadShard("3/8", k, n));
  EXPECT_EQ(k, 3);
  EXPECT_EQ(n, 8);
  EXPECT_TRUE(kova::archive::ReadShard("1/1", k, n));
  // Refused: a missing side, k of 0 or above n, signs, spaces, trailing or doubled characters,
  // letters and n of 0.
  for (const char* bad : {"", "3", "0/2", "3/2", "/2", "2/", "-1/2", "+1/2", "1/2x", " 1/2", "1//2", "a/b", "1/0"})
    EXPECT_FALSE(kova::archive::ReadShard(bad, k, n)) << bad;
}

TEST(ArchiveInputs, FoldersGiveTheirFilesInOrderKeepingTheirPaths) {
  const std::string top = scratch_path("gather");
  // The empty name makes the top folder itself.
  for (const char* d : {"", "/b", "/b/c", "/.hidden"}) mkdir((top + d).c_str(), 0755);
  // Neither the dot file nor anything under the dot folder is expected, so names that start with a
  // dot are left out.
  for (const char* f : {"/z.bmp", "/a.bmp", "/b/m.tif", "/b/c/k.png", "/.imagorix-abc123", "/.hidden/x.bmp"})
    write_text(top + f, "x");
  const std::string list =
      write_text(scratch_path("gather.list"), "one.bmp\n\nsub/two.bmp\r\n/abs/three.bmp\n../up/four.bmp");
  const std::vector<INPUT> got = kova::archive::Gather({"named.bmp", top}, {list});
  // Named files come first, then each folder's files sorted by relative path (b/c/k.png before
  // b/m.tif), then the list's lines in order. Folder files are relative to the folder; a listed
  // absolute path or one with ".." keeps only its last component.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"named.bmp", "named.bmp"},     {top + "/a.bmp", "a.bmp"},       {top + "/b/c/k.png", "b/c/k.png"},
      {top + "/b/m.tif", "b/m.tif"},  {top + "/z.bmp", "z.bmp"},       {"one.bmp", "one.bmp"},
      {"sub/two.bmp", "sub/two.bmp"}, {"/abs/three.bmp", "three.bmp"}, {"../up/four.bmp", "four.bmp"},
  };
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].file, want[i].first);
    EXPECT_EQ(got[i].relative, want[i].second);
  }
}

// The relative path goes under the folder without doubling the slash; a suffix, given with or
// without its dot, replaces the extension, and an empty one keeps it.
TEST(ArchiveInputs, OutputsGoUnderTheFolderWithTheSuffixAsked) {
  const INPUT in{"scans/b/m.tif", "b/m.tif"};
  EXPECT_EQ(kova::archive::OutputName("out", in, ""), "out/b/m.tif");
  EXPECT_EQ(kova::archive::OutputName("out/", in, ".pdf"), "out/b/m.pdf");
  EXPECT_EQ(kova::archive::OutputName("out", in, "png"), "out/b/m.png");
}

TEST(ArchiveInputs, AnOutputIsUpToDateOnlyWhenWrittenAfterItsInput) {
  const std::string in = write_text(scratch_path("utd_in.bmp"), "x"), out = scratch_path("utd_out.bmp");
  EXPECT_FALSE(kova::archive::UpToDate(in, out));  // no output yet
  write_text(out, "y");
  // Both access and modification times are set to the same instant.
  const auto stamp = [](const std::string& f, time_t sec, long nsec) {
    const timespec t[2] = {{sec, nsec}, {sec, nsec}};
    utimensat(AT_FDCWD, f.c_str(), t, 0);
  };
  stamp(in, 1000, 500);
  // One nanosecond later is enough, so times are compared to the nanosecond.
  stamp(out, 1000, 501);
  EXPECT_TRUE(kova::archive::UpToDate(in, out));
  stamp(out, 1000, 500);  // the same instant: not known to be after
  EXPECT_FALSE(kova::archive::UpToDate(in, out));
  // A smaller second with more nanoseconds is still earlier: seconds are weighed first.
  stamp(out, 999, 999999999);
  EXPECT_FALSE(kova::archive::UpToDate(in, out));
  stamp(out, 1001, 0);
  EXPECT_TRUE(kova::archive::UpToDate(in, out));
  EXPECT_FALSE(kova::archive::UpToDate(scratch_path("utd_none.bmp"), out));  // an input that is gone
}

TEST(ArchiveProgress, TheBarCountsFilesPagesRateAndTimeLeft) {
  using kova::archive::PROGRESSBAR;
  // A width of 100 gives 40 cells, ten of them filled for 25%; 60 pages over 10.0 s is 6.0
  // pages/s, and the remaining 150 files at the pace so far take 0:30.
  EXPECT_EQ(PROGRESSBAR::Text(50, 200, 60, 10.0, 100),
            " 25% [##########------------------------------] 50/200 files, 60 pages, 6.0 pages/s, 0:30 left");
  // A narrow terminal narrows the bar, to ten cells at least.
  EXPECT_EQ(PROGRESSBAR::Text(1, 4, 1, 1.0, 50), " 25% [##--------] 1/4 files, 1 pages, 1.0 pages/s, 0:03 left");
  // At width 70 the bar has 20 cells and the line fills the width exactly.
  EXPECT_EQ(PROGRESSBAR::Text(1, 4, 1, 1.0, 70),
            " 25% [####---------------] 1/4 files, 1 pages, 1.0 pages/s, 0:03 left");
  // The percentage is padded to three places, and with no rate yet the time left shows as --:--.
  EXPECT_EQ(PROGRESSBAR::Text(0, 3, 0, 0.0, 80).substr(0, 5), "  0% ");
  EXPECT_NE(PROGRESSBAR::Text(0, 3, 0, 0.0, 80).find("--:-- left"), std::string::npos);
  // An hour or more is shown as h:mm:ss.
  EXPECT_NE(PROGRESSBAR::Text(3600, 7200, 3600, 3600.0, 100).find("1:00:00 left"), std::string::npos);
}

}  // namespace
