// kova check: pages and documents verified without writing anything, one
// line (or JSON line) per page, and an exit status that tells a page that
// did not verify (2) from a file that could not be read (1). Every refusal
// is the one kova v gives the same file.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "archive_pages.h"

using archivetest::kova_v_refusal;
using archivetest::lines;
using testsupport::scratch_path;
using testsupport::write_text;

namespace {

// Each file the tests read from the source tree is named by appending its base name to this
// directory, which already ends in a slash.
const std::string DATA = TEST_DATA_DIR "/";

// The key file is built on the first call and then kept for the whole test binary, so every test
// that signs and checks here uses the same key.
const std::string& key() {
  static const std::string k = archivetest::key_file("check.key", 1);
  return k;
}
// A second key made with a different number; the "another key" case signs with it and then checks
// with key(), which must refuse the page.
const std::string& other_key() {
  static const std::string k = archivetest::key_file("check_other.key", 2);
  return k;
}

// The word a refusal of kova v stands for.
std::string word_of(const std::string& refusal) { return refusal.rfind("AW FAILED", 0) == 0 ? "modified" : "no-mark"; }

// One row of the table below: make builds or names the file, key and mac go to both kova check and
// kova v, and status is what check must exit with.
struct OneFile {
  std::string name;
  std::function<std::string()> make;  // the file, with kova's key and TamMAC below
  std::string key, mac;
  int status;
  std::string word;  // empty: the word of kova v's refusal
};

// Each file goes through both kova check and kova v. A verified file must print "FILE: word". A
// refused one must print "FILE: word: reason", where reason is the first line of v's standard
// error.
TEST(Check, EachKindOfFileHasItsLineAndStatus) {
  const std::vector<OneFile> cases = {
      {"signed", [] { return archivetest::signed_page(scratch_path("c1.bmp"), 11, key()); }, key(), "", 0, "verified"},
      {"a pixel turned",
       [] {
         const std::string f = archivetest::signed_page(scratch_path("c2.bmp"), 12, key());
         // The pixel is flipped after signing, so the mark is present but no longer matches the
         // page.
         archivetest::turn_pixel(f, 60, 70);
         return f;
       },
       key(), "", 2, ""},
      {"another key", [] { return archivetest::signed_page(scratch_path("c3.png"), 13, other_key()); }, key(), "", 2,
       ""},
      {"never signed", [] { return archivetest::page(scratch_path("c4.pbm"), 14); }, key(), "", 2, ""},
      {"not a picture", [] { return write_text(scratch_path("c5.bmp"), "BM not a picture at all"); }, key(), "", 1,
       "error"},
      {"missing", [] { return scratch_path("c6_missing.bmp"); }, key(), "", 1, "error"},
      // Files another program wrote: netpbm's G4 copy of the pinned page,
      // and ffmpeg's 16-bit grey copy, which shows more than black and white.
      {"netpbm", [] { return DATA + "kova_page_marked_netpbm_g4.tif"; }, "31415926", "64", 0, "verified"},
      {"ffmpeg grey16", [] { return DATA + "kova_page_marked_ffmpeg_grey16.png"; }, "31415926", "64", 1, "error"},
  };
  for (const OneFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = c.make();
    std::vector<std::string> args = {"check", c.key, f};
    // The MAC size goes in as an option right after "check", e.g. {"check", "--mac", "64", key,
    // f}; with an empty mac the option is left out.
    if (!c.mac.empty()) args.insert(args.begin() + 1, {"--mac", c.mac});
    const KovaResult r = run_kova(args);
    EXPECT_EQ(r.status, c.status);
    // kova v needs somewhere to write the restored page, so every case writes to one shared
    // scratch file, which is never read.
    std::vector<std::string> v = {"v", c.key, f, scratch_path("c_restored.bmp")};
    // kova v takes the MAC size as a trailing positional argument, not as check's --mac option.
    if (!c.mac.empty()) v.push_back(c.mac);
    const KovaResult kv = run_kova(v);
    if (c.status == 0) {
      EXPECT_EQ(kv.status, 0);
      EXPECT_EQ(r.out, f + ": " + c.word + "\n");
    } else {
      // Only the first line of v's standard error is the refusal. Its trailing space is dropped
      // because error lines here end in " \n", as the usage errors below show.
      std::string refusal = kv.err.substr(0, kv.err.find('\n'));
      if (!refusal.empty() && refusal.back() == ' ') refusal.pop_back();
      // ASSERT stops the test if v unexpectedly accepted the file, since there would then be no
      // refusal to compare against.
      ASSERT_EQ(kv.status, 1);
      // With no word in the case, word_of picks it: a refusal that begins "AW FAILED" gives
      // "modified", any other refusal gives "no-mark".
      EXPECT_EQ(r.out, f + ": " + (c.word.empty() ? word_of(refusal) : c.word) + ": " + refusal + "\n");
    }
  }
}

TEST(Check, ManyFilesReportInOrderWithTheWorstStatus) {
  const std::string good = archivetest::signed_page(scratch_path("m1.bmp"), 21, key());
  const std::string bad = archivetest::signed_page(scratch_path("m2.bmp"), 22, key());
  archivetest::turn_pixel(bad, 3, 4);
  // An empty file, which check cannot read as a page, so it counts as an error with status 1.
  const std::string broken = write_text(scratch_path("m3.bmp"), "");
  struct Case {
    std::vector<std::string> files;
    int status;
  };
  // The status is the worst one seen, with an error ranking above a refused page. For example,
  // {good, broken, bad} exits 1 even though bad alone would give 2.
  for (const Case& c :
       {Case{{good, good}, 0}, Case{{bad, good}, 2}, Case{{good, broken, bad}, 1}, Case{{broken, good}, 1}}) {
    // Two workers, so lines must come out in argument order whatever order the workers finish in.
    std::vector<std::string> args = {"check", "-j", "2", key()};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const KovaResult r = run_kova(args);
    EXPECT_EQ(r.status, c.status);
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), c.files.size());
    // rfind(prefix, 0) == 0 is a prefix test: line i must begin with file i's name and ": ".
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.files[i] + ": ", 0), 0u) << got[i];
  }
}

// A document written with the library from pages read from another.
std::string rewritten(const std::string& from, const std::string& to, const std::vector<int>& order, int turn) {
  // Every page is read into memory first, so order may name any page, more than once or not at
  // all.
  imagorix::LEDOC in(from);
  std::vector<imagorix::PAGINA> p;
  for (int i = 0; i < in.paginas(); ++i) p.push_back(in.exige(i));
  // The page count is fixed up front as the number of entries in order, one page written per
  // entry.
  imagorix::IMPDOC out(to, static_cast<int>(order.size()));
  for (int k : order) {
    imagorix::IMGBIN img = p[k].img;
    // Only the page whose index equals turn gets the pixel at 40, 50 flipped; passing -1 matches
    // no index and leaves every page unchanged.
    if (k == turn) img.set(40, 50, !img.get(40, 50));
    out.poe(img, p[k].res);
  }
  out.fecha();
  return to;
}

TEST(Check, DocumentsAreReportedPageByPage) {
  const std::string signed_tif = scratch_path("doc_signed.tif"), signed_pdf = scratch_path("doc_signed.pdf");
  // ASSERT because the later cases rewrite signed_tif and would be checking a file that does not
  // exist.
  ASSERT_EQ(run_kova({"s", DATA + "gs_contrato_3pag_g4.tif", key(), signed_tif}).status, 0);
  ASSERT_EQ(run_kova({"s", DATA + "gs_contrato_3pag_camada.pdf", key(), signed_pdf}).status, 0);
  struct Case {
    std::string file;
    std::vector<std::string> words;
    int status;
  };
  const Case cases[] = {
      {signed_tif, {"verified", "verified", "verified"}, 0},
      {signed_pdf, {"verified", "verified", "verified"}, 0},
      // The pixel turned, at row 40 and column 50, lies in the region of
      // rows and columns 0-127, which the line names.
      {rewritten(signed_tif, scratch_path("doc_turned.tif"), {0, 1, 2}, 1),
       {"verified", "modified, changed rows 0-127 cols 0-127", "verified"},
       2},
      {rewritten(signed_tif, scratch_path("doc_swapped.tif"), {2, 1, 0}, -1),
       {"misplaced", "verified", "misplaced"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const KovaResult r = run_kova({"check", key(), c.file});
    EXPECT_EQ(r.status, c.status);
    // Each refused page's reason is the one kova v names it with.
    const std::string refusal = kova_v_refusal(key(), c.file);
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), c.words.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // For example "FILE page 2 of 3: modified, changed rows 0-127 cols 0-127" for the turned
      // document's second page.
      const std::string head = c.file + " page " + std::to_string(i + 1) + " of 3: " + c.words[i];
      if (c.words[i] == "verified") {
        EXPECT_EQ(got[i], head);
        continue;
      }
      ASSERT_EQ(got[i].rfind(head + ": ", 0), 0u) << got[i];
      // The reason is whatever follows head; the + 2 skips the ": " between them.
      const std::string why = got[i].substr(head.size() + 2);
      EXPECT_NE(refusal.find("page " + std::to_string(i + 1) + " of 3: " + why), std::string::npos) << refusal;
    }
  }
}

TEST(Check, PagesSignedWithAKeyPairNameTheirSigner) {
  const std::string name = scratch_path("alice");
  const KovaResult g = run_kova({"keygen", name});
  ASSERT_EQ(g.status, 0);
  // keygen's output is taken as the single line "Fingerprint: FP\n". The substring starts after
  // the 13-character label, and its length, size minus 14, stops before the final character.
  const std::string fp = g.out.substr(std::string("Fingerprint: ").size(), g.out.size() - 14);
  const std::string page = archivetest::page(scratch_path("alice_page.bmp"), 31);
  const std::string marked = scratch_path("alice_marked.bmp");
  // The .key file made by keygen signs the page and the matching .pub file checks it, both named
  // with a leading "@".
  ASSERT_EQ(run_kova({"s", page, "@" + name + ".key", marked}).status, 0);
  const KovaResult r = run_kova({"check", "@" + name + ".pub", marked});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, marked + ": verified, signed by " + fp + "\n");
  const KovaResult j = archivetest::json_records(run_kova({"check", "--json", "@" + name + ".pub", marked}).out);
  // The record's fields, as the records in this file show them, are file, page, page count, word,
  // status, reason and signer, then a field that is empty in every case here.
  EXPECT_EQ(j.out, marked + "|1|1|verified|0||" + fp + "|\n");
}

TEST(Check, JsonLinesFollowTheSchemaAndSayWhatTheLinesSay) {
  const std::string dir = scratch_path("json/");
  std::filesystem::create_directories(dir);
  // A UTF-8 name with a space in it, which must come back unchanged in the record.
  const std::string good = archivetest::signed_page(dir + "caf\xc3\xa9 good.bmp", 41, key());
  // A name that is not UTF-8, with a quote and a line feed in it.
  const std::string odd = archivetest::signed_page(dir + "odd\xff\"\n.bmp", 42, key());
  const std::string bad = archivetest::signed_page(dir + "bad.bmp", 43, key());
  archivetest::turn_pixel(bad, 10, 10);
  const std::string broken = write_text(dir + "broken.bmp", "x");
  const std::vector<std::string> files = {good, odd, bad, broken};
  std::vector<std::string> args = {"check", "--json", key()};
  args.insert(args.end(), files.begin(), files.end());
  const KovaResult r = run_kova(args);
  // 1 rather than 2 because the unreadable broken file is among the four, and an error outranks a
  // refused page.
  EXPECT_EQ(r.status, 1);
  const KovaResult parsed = archivetest::json_records(r.out);
  ASSERT_EQ(parsed.status, 0) << parsed.err;
  const std::vector<std::string> got = lines(parsed.out);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], good + "|1|1|verified|0|||");
  // json_records renders the 0xff byte as \xff and the line feed as \n, while the quote stays as
  // it is.
  EXPECT_EQ(got[1], dir + "odd\\xff\"\\n.bmp|1|1|verified|0|||");
  EXPECT_EQ(got[2], bad + "|1|1|" + word_of(kova_v_refusal(key(), bad)) + "|2|" + kova_v_refusal(key(), bad) + "||");
  // An unreadable file has 0 in both page fields, the word "error", and v's refusal as its reason.
  EXPECT_EQ(got[3], broken + "|0|0|error|1|" + kova_v_refusal(key(), broken) + "||");
}

TEST(Check, WritesNothingAndWorkersDoNotChangeTheReport) {
  const std::string dir = scratch_path("quiet_folder");
  std::filesystem::create_directories(dir + "/sub");
  // Files with i % 3 == 0 (0, 3, ..., 21, eight of them) go into sub, so the folder is walked
  // recursively.
  for (int i = 0; i < 24; ++i) {
    const std::string f =
        archivetest::signed_page(dir + (i % 3 ? "/" : "/sub/") + std::to_string(i) + ".bmp", 100 + i, key());
    // i % 7 == 3 holds for i = 3, 10 and 17, giving the three pages that do not verify in the
    // summary.
    if (i % 7 == 3) archivetest::turn_pixel(f, 5, 5);
  }
  // The one file that is not a page, making 25 files and the single error.
  write_text(dir + "/notes.txt", "not a page\n");
  // Every path under the folder is mapped to its modification time, so any file created, removed
  // or rewritten by check changes the map.
  const auto listing = [&] {
    std::map<std::string, std::filesystem::file_time_type> m;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) m[e.path().string()] = e.last_write_time();
    return m;
  };
  const auto before = listing();
  const KovaResult one = run_kova({"check", "-j", "1", key(), dir});
  const KovaResult three = run_kova({"check", "-j", "3", key(), dir});
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(one.status, 1);  // notes.txt is no page
  // Identical output from one worker and from three shows that the report does not depend on how
  // files are split among workers.
  EXPECT_EQ(one.out, three.out);
  EXPECT_EQ(lines(one.out).size(), 25u);
  // The summary, on stderr.
  EXPECT_TRUE(archivetest::summary(one.err, "checked 25 files, 24 pages in ", ": 21 verified, 3 did not verify, 1 error\n"))
      << one.err;
  // -q before the command leaves standard error empty, summary included.
  EXPECT_EQ(run_kova({"-q", "check", key(), dir}).err, "");
}

struct BadLine {
  std::vector<std::string> args;
  // The exact standard output and standard error expected; out is empty for errors that print no
  // usage line.
  std::string out, err;
};

TEST(Check, WrongCommandLinesEndWithOneLine) {
  // This usage line goes to standard output for every error about the shape of the command line.
  const std::string usage = "KOVA check [options] secretkey FILE|FOLDER...   (kova --help for the options)\n";
  const std::string page = archivetest::signed_page(scratch_path("cl.bmp"), 51, key());
  const BadLine cases[] = {
      {{"check"}, usage, "Error: no key given \n"},
      {{"check", key()}, usage, "Error: no file given \n"},
      {{"check", "--frobnicate", key(), page}, usage, "Error: unknown option --frobnicate \n"},
      {{"check", "-o", "out", key(), page}, usage, "Error: unknown option -o \n"},
      {{"check", "-j", "0", key(), page}, usage, "Error: -j takes a number of worker processes from 1 to 1024 \n"},
      {{"check", key(), page, "-j"}, usage, "Error: -j needs a value \n"},
      {{"check", "--shard", "3/2", key(), page}, usage, "Error: --shard takes K/N, 1 <= K <= N \n"},
      {{"check", "--mac", "100", key(), page}, "", "Error: TamMAC must be divisible by 32 \n"},
      {{"check", "--mac", "x", key(), page}, "", "Error: TamMAC reading \n"},
      {{"check", "--mac", "64", key(), page}, "", "Error: TamMAC must be between 128 and 512 in the secure mode \n"},
      {{"check", "12x", page}, "", "Error: secretkey reading \n"},
      {{"check", "-l", scratch_path("no_such.list"), key()},
       "",
       "Error: cannot read the list " + scratch_path("no_such.list") + "\n"},
  };
  // Every wrong command line must exit 1 and print exactly the expected output and error, nothing
  // more.
  for (const BadLine& c : cases) {
    const KovaResult r = run_kova(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

TEST(Check, AListFileAndANegativeKeyAreRead) {
  // "-5" as a key shows that a negative number after "check" is read as the key, not as an option.
  const std::string a = archivetest::signed_page(scratch_path("l1.bmp"), 61, "-5"),
                    b = archivetest::signed_page(scratch_path("l2.bmp"), 62, "-5");
  // The blank line in the list is skipped: only two files are reported.
  const std::string list = write_text(scratch_path("files.list"), a + "\n\n" + b + "\n");
  const KovaResult r = run_kova({"check", "-5", "-l", list});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, a + ": verified\n" + b + ": verified\n");
  // The list from the standard input, and "--" before a name that begins with "-".
  const std::string dash = archivetest::signed_page(scratch_path("-dash.bmp"), 63, "-5");
  // kova::run is called in a child with its standard input taken from the list file, so "-l -"
  // reads the same list.
  const KovaResult s = testsupport::run_in_child([&] {
    const int fd = open(list.c_str(), O_RDONLY);
    dup2(fd, 0);
    std::vector<std::string> args = {"kova", "check", "-l", "-", "--", "-5", dash};
    std::vector<char*> argv;
    for (auto& x : args) argv.push_back(x.data());
    argv.push_back(nullptr);
    return kova::run(static_cast<int>(args.size()), argv.data());
  });
  EXPECT_EQ(s.status, 0);
  // The file named on the command line is reported before the files read from the list.
  EXPECT_EQ(s.out, dash + ": verified\n" + a + ": verified\n" + b + ": verified\n");
}

// A worker that dies in a file: that file's record says how it ended, the
// file it was holding next goes to another worker, and the run goes on.
TEST(Check, AWorkerThatDiesFailsItsFileAloneAndIsReplaced) {
  const std::string good = archivetest::signed_page(scratch_path("w1.bmp"), 81, key()),
                    later = archivetest::signed_page(scratch_path("w3.bmp"), 83, key());
  // A FIFO nobody writes to: the worker waits in it until it is killed.
  const std::string fifo = scratch_path("w2.fifo");
  // A FIFO that is never opened for writing, so a worker that opens it to read is held there.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = scratch_path("w_out.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    // -q keeps standard error out of the way, and -j 1 makes the one worker that verified good
    // also be the one that takes the FIFO.
    execl(KOVA_EXE, KOVA_EXE, "-q", "check", "-j", "1", key().c_str(), good.c_str(), fifo.c_str(), later.c_str(),
          static_cast<char*>(nullptr));
    // Reached only if execl fails.
    _exit(127);
  }
  // Once the first file is reported, the worker is in the FIFO.
  for (int i = 0; i < 500 && testsupport::read_text(out).empty(); ++i) usleep(10000);
  // This /proc file lists the child process ids of kova's main thread; std::stol takes the first
  // one, the worker.
  const std::string children =
      testsupport::read_text("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  ASSERT_FALSE(children.empty());
  usleep(100000);
  ASSERT_EQ(kill(static_cast<pid_t>(std::stol(children)), SIGKILL), 0);
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  // Exit status 1, because the killed worker's file counts as an error.
  EXPECT_EQ(WEXITSTATUS(st), 1);
  // later still verifies, so a replacement worker took it after the kill.
  EXPECT_EQ(testsupport::read_text(out), good + ": verified\n" + fifo +
                                             ": error: Error: the worker process was ended by signal 9 (Killed)\n" +
                                             later + ": verified\n");
}

// Runs kova with its standard error on a terminal (a pseudo-terminal) and
// its output into a file: what reached the terminal.
std::string on_terminal(const std::vector<std::string>& args) {
  int master = -1;
  const std::string out = scratch_path("tty_out.txt");
  // forkpty makes the pseudo-terminal the child's standard streams. The child then sends standard
  // output to a file, so only standard error reaches master.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    std::vector<std::string> copy = {KOVA_EXE};
    copy.insert(copy.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  // The loop ends when read returns zero or an error, which happens once the child's side of the
  // terminal is closed.
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
  int st;
  waitpid(pid, &st, 0);
  close(master);
  return seen;
}

TEST(Check, TheProgressBarIsDrawnOnATerminalOnly) {
  std::vector<std::string> args = {"check", "-j", "2", key()};
  for (int i = 0; i < 12; ++i)
    args.push_back(archivetest::signed_page(scratch_path("bar" + std::to_string(i) + ".bmp"), 70 + i, key()));
  const std::string tty = on_terminal(args);
  // Drawn at once, then at most ten times a second: a run this short may
  // show only its first state.
  EXPECT_NE(tty.find("\r  0% [-"), std::string::npos) << tty;
  EXPECT_NE(tty.find("/12 files, "), std::string::npos) << tty;
  EXPECT_NE(tty.find("checked 12 files, 12 pages"), std::string::npos) << tty;
  std::vector<std::string> quiet = args;
  quiet.insert(quiet.begin(), "-q");
  // With -q nothing reaches the terminal at all, neither the bar nor the summary.
  EXPECT_EQ(on_terminal(quiet), "");
  // On a pipe: the summary alone.
  const std::string err = run_kova(args).err;
  // With standard error not on a terminal, no bar is drawn and the summary is the one line.
  EXPECT_EQ(err.rfind("checked 12 files, 12 pages in ", 0), 0u) << err;
  EXPECT_EQ(lines(err).size(), 1u) << err;
}

}  // namespace
