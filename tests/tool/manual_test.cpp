// The manuals and bash completions of kova and imagorix: the pages render
// without a warning, kova's names every option its --help lists and every
// member of the report's JSON lines, and the completions complete.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "kova_run.h"

namespace {

const std::string SRC = IMAGORIX_SOURCE_DIR;

TEST(Manual, PagesRenderWithoutWarnings) {
  if (!testsupport::exists("/usr/bin/groff")) GTEST_SKIP() << "no groff";
  for (const char* page : {"/docs/man/kova.1", "/docs/man/imagorix.1"}) {
    const KovaResult r = testsupport::run_program("/usr/bin/groff", {"-man", "-Tutf8", "-ww", "-z", SRC + page});
    EXPECT_EQ(r.status, 0) << page;
    EXPECT_EQ(r.err, "") << page;
  }
}

TEST(Manual, KovaNamesEveryOptionAndEveryMemberOfTheReport) {
  const std::string man = slurp(SRC + "/docs/man/kova.1");
  const std::string help = run_kova({"--help"}).out;
  // Options as --help writes them ("--shard"), as roff does ("\-\-shard").
  // (Words are cut by hand: GCC warns inside std::regex in the sanitizer
  // builds.)
  std::set<std::string> options;
  for (std::size_t i = 0; i < help.size(); ++i) {
    if (help[i] != '-' || (i > 0 && help[i - 1] != ' ' && help[i - 1] != '\n')) continue;
    std::size_t j = i + 1;
    if (j < help.size() && help[j] == '-') ++j;
    const std::size_t letters = j;
    while (j < help.size() && help[j] >= 'a' && help[j] <= 'z') ++j;
    if (j > letters) options.insert(help.substr(i, j - i));
  }
  EXPECT_GE(options.size(), 8u);
  for (const std::string& o : options) {
    std::string roff;
    for (char c : o) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(roff), std::string::npos) << o;
  }
  // The schema's members: each "name": { of lower-case letters and digits.
  const std::string schema = slurp(SRC + "/docs/kova-report.schema.json");
  int members = 0;
  for (std::size_t q = schema.find('"'); q != std::string::npos; q = schema.find('"', q + 1)) {
    const std::size_t end = schema.find('"', q + 1);
    if (end == std::string::npos) break;
    const std::string m = schema.substr(q + 1, end - q - 1);
    const bool word = !m.empty() && m.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    if (!word || schema.compare(end + 1, 3, ": {") != 0) {
      q = end;
      continue;
    }
    q = end;
    if (m == "properties" || m == "items") continue;
    if (m.rfind("row", 0) == 0 || m.rfind("col", 0) == 0) {  // a region's corners
      EXPECT_NE(man.find("\\(dq" + m + "\\(dq"), std::string::npos) << m;
      continue;
    }
    ++members;
    EXPECT_NE(man.find(".B " + m), std::string::npos) << m;
  }
  EXPECT_EQ(members, 9);  // file, output, page, pages, verdict, status, reason, signer, regions
}

struct Completion {
  std::string script, line, words;  // line: the words typed, the last one being completed
};

TEST(Manual, CompletionsComplete) {
  if (!testsupport::exists("/bin/bash")) GTEST_SKIP() << "no bash";
  const Completion cases[] = {
      {"kova", "kova ch", "check"},
      {"kova", "kova -q ma", "mark"},
      {"kova", "kova --v", "--version"},
      {"kova", "kova check --sh", "--shard"},
      {"kova", "kova check @k -", "-j --jobs -l --list --shard --json --mac -q --"},
      {"kova", "kova mark --fo", "--force"},
      {"kova", "kova check --fo", ""},
      {"kova", "kova mark --as p", "pdf png pbm"},
      {"imagorix", "imagorix co", "convert compare"},
      {"imagorix", "imagorix convert --as c", "cor cpx"},
      {"imagorix", "imagorix convert --threshold s", "sauvola"},
  };
  for (const Completion& c : cases) {
    const std::string fn = c.script == "kova" ? "_kova" : "_imagorix";
    const std::string cmd = "source " + SRC + "/docs/completion/" + c.script + "; COMP_WORDS=(" + c.line + "); [[ \"" +
                            c.line + "\" == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " + fn +
                            "; echo \"${COMPREPLY[*]}\"";
    const KovaResult r = testsupport::run_program("/bin/bash", {"--norc", "-c", cmd});
    EXPECT_EQ(r.status, 0) << c.line << r.err;
    EXPECT_EQ(r.out, c.words + "\n") << c.line;
  }
}

}  // namespace
