// One archive split across jobs the way a cluster would split it: GNU
// parallel runs kova check on each --shard K/N of one list (here on this
// machine, -S : standing for the hosts of the README's command), and the
// reports put together are the report of a single run over the whole list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_pages.h"

using archivetest::lines;
using testsupport::exists;
using testsupport::scratch_path;
using testsupport::write_text;

namespace {

const std::string PARALLEL = "/usr/bin/parallel";

TEST(Parallel, ShardsOfAListMakeUpTheWholeReport) {
  if (!exists(PARALLEL)) GTEST_SKIP() << "no GNU parallel (scripts/setup installs it)";
  const std::string key = archivetest::key_file("par.key", 6), dir = scratch_path("par");
  std::filesystem::create_directories(dir);
  std::string list;
  for (int i = 0; i < 29; ++i) {
    const std::string f = archivetest::signed_page(dir + "/p" + std::to_string(i) + ".bmp", 300 + i, key);
    if (i % 6 == 1) archivetest::turn_pixel(f, 20, 20);
    if (i % 10 == 7) write_text(f, "damaged");
    list += f + "\n";
  }
  const std::string doc = dir + "/doc.tif";
  ASSERT_EQ(run_kova({"-q", "s", TEST_DATA_DIR "/gs_contrato_3pag_g4.tif", key, doc}).status, 0);
  list += doc + "\n";
  const std::string list_file = write_text(scratch_path("par.list"), list);

  for (const bool json : {true, false}) {
    SCOPED_TRACE(json ? "JSON lines" : "lines");
    std::vector<std::string> one = {"check", "-q", key, "-l", list_file};
    if (json) one.insert(one.begin() + 1, "--json");
    const KovaResult whole = run_kova(one);
    EXPECT_EQ(whole.status, 1);
    ASSERT_EQ(lines(whole.out).size(), 32u);

    std::vector<std::string> args = {"--will-cite",  "--quote", "-S",    ":",  "-j",     "3",
                                     "--keep-order", KOVA_EXE,  "check", "-q", "-j",     "1",
                                     "--shard",      "{}/5",    key,     "-l", list_file};
    if (json) args.insert(args.begin() + 9, "--json");
    for (const char* n : {"1", "2", "3", "4", "5"}) args.insert(args.end(), n);
    args.insert(args.end() - 5, ":::");
    // In the order of the shards, the very report of a single run.
    const KovaResult kept = testsupport::run_program(PARALLEL, args);
    EXPECT_EQ(kept.out, whole.out);
    EXPECT_EQ(kept.err, "");
    // In the order the jobs end, as from many hosts: the same lines.
    args.erase(std::find(args.begin(), args.end(), "--keep-order"));
    std::vector<std::string> a = lines(testsupport::run_program(PARALLEL, args).out), b = lines(whole.out);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
}

}  // namespace
