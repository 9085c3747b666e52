// kova check and kova mark: their command line, the work on one file, and
// the run over many in worker processes.
#include "archive/archive.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "archive/inputs.h"
#include "archive/progress.h"
#include "archive/workers.h"
#include "base/erro.h"
#include "document.h"
#include "documento/documento.h"
#include "driver.h"

namespace kova::archive {

namespace {

// Maps a page verdict to the record's outcome one to one. NO_MARK breaks out of the switch, so the
// return after it also covers any value the switch does not name.
OUTCOME outcome_of(VERDICT v) {
  switch (v) {
    case VERDICT::VERIFIED: return OUTCOME::VERIFIED;
    case VERDICT::MODIFIED: return OUTCOME::MODIFIED;
    case VERDICT::MISPLACED: return OUTCOME::MISPLACED;
    case VERDICT::NO_MARK: break;
  }
  return OUTCOME::NO_MARK;
}

// The line an error ends with, as erro would print it, without the blank
// after it when there is no second text.
std::string error_line(const imagorix::ERRO& e) {
  return e.segundo().empty() ? e.primeiro() : e.primeiro() + " " + e.segundo();
}

// Words of the command line after the mode word.
struct OPTIONS {
  bool json = false, force = false, quiet = false;
  int jobs = 0;  // 0: one per core
  // Shard 1 of 1 is the default, so ShardRange gives the whole gathered list when --shard is not
  // given.
  int shard = 1, shards = 1;
  // mac and m stay as text here. Run parses them after the key is read; an empty one means the
  // key's default MAC size, or m = 3.
  std::string mac, m, output, suffix;
  std::vector<std::string> lists, positional;
};

// Prints the usage line of the mode on stdout, then hands why to erro. It is declared noreturn,
// and the value lambda relies on that: after the error it would otherwise read past the end of
// args.
[[noreturn]] void wrong(char mode, const std::string& why) {
  if (mode == 'c') std::puts("KOVA check [options] secretkey FILE|FOLDER...   (kova --help for the options)");
  else std::puts("KOVA mark [options] secretkey -o FOLDER FILE|FOLDER...   (kova --help for the options)");
  imagorix::erro(why);
}

OPTIONS read_options(char mode, const std::vector<std::string>& args) {
  OPTIONS o;
  // Turns false after "--". From then on every word is positional, even one that begins with a
  // dash.
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A word after an option that takes one.
    const auto value = [&]() -> std::string {
      // Advances i past the value it returns, so the loop does not take that word as a word of its
      // own. A flag given as the last word is an error.
      if (i + 1 == args.size()) wrong(mode, "Error: " + a + " needs a value");
      return args[++i];
    };
    // "-" alone and a dash followed by a digit, such as "-7", are positional, so a negative key is
    // not taken for an option. "-j" is still an option.
    if (!options || a.empty() || a[0] != '-' || a == "-" ||
        (a.size() > 1 && std::isdigit(static_cast<unsigned char>(a[1])))) {
      // Not an option: the key (a negative number too), a file or a folder.
      o.positional.push_back(a);
    } else if (a == "--") {
      options = false;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "-q") {
      o.quiet = true;
    } else if (a == "-j" || a == "--jobs") {
      int j = 0;
      // A value that does not read as a number, or one outside 1..1024, stops the run. o.jobs
      // therefore stays 0 only when -j is not given.
      if (!readint(value().c_str(), j) || j < 1 || j > 1024)
        wrong(mode, "Error: -j takes a number of worker processes from 1 to 1024");
      o.jobs = j;
    } else if (a == "-l" || a == "--list") {
      // -l may repeat. Each list is kept in order, and Gather reads the lists after the named
      // files.
      o.lists.push_back(value());
    } else if (a == "--shard") {
      if (!ReadShard(value(), o.shard, o.shards)) wrong(mode, "Error: --shard takes K/N, 1 <= K <= N");
    } else if (a == "--mac") {
      o.mac = value();
    } else if (mode == 'm' && a == "-m") {
      o.m = value();
    } else if (mode == 'm' && (a == "-o" || a == "--output")) {
      o.output = value();
    } else if (mode == 'm' && a == "--as") {
      o.suffix = value();
    } else if (mode == 'm' && a == "--force") {
      o.force = true;
    } else {
      wrong(mode, "Error: unknown option " + a);
    }
  }
  return o;
}

// One record per line, in the order of the files, each file's as soon as
// every file before it is done.
class REPORT {
 public:
  // done_ starts with one empty slot per file, so put may be called for the files in any order.
  REPORT(std::size_t files, bool json) : done_(files), json_(json) {}
  // Stores the records in their slot, then prints every filled slot from next_ onward until it
  // meets an empty one. Example with three files finished in the order 2, 0, 1: put(2) prints
  // nothing, put(0) prints file 0, and put(1) prints files 1 and 2.
  void put(std::size_t file, std::vector<RECORD> records) {
    done_[file] = std::move(records);
    while (next_ < done_.size() && done_[next_]) {
      for (const RECORD& r : *done_[next_]) {
        const std::string s = json_ ? Json(r) : Line(r);
        std::printf("%s\n", s.c_str());
        ++count_[r.outcome];
        // An error is ranked as 3, so that max keeps it above did-not-verify (2). status() turns
        // the 3 back into 1.
        if (Status(r.outcome) > 0) status_ = std::max(status_, Status(r.outcome) == 1 ? 3 : 2);
      }
      done_[next_].reset();  // printed: its memory goes
      ++next_;
    }
    // Flushed after each put, so a reader on a pipe gets each line as soon as it is ready.
    std::fflush(stdout);
  }
  // 1 when a file could not be read or written, else 2 when a page did
  // not verify, else 0.
  int status() const { return status_ == 3 ? 1 : status_; }
  // An outcome that was never printed counts 0.
  std::size_t count(OUTCOME o) const {
    const auto it = count_.find(o);
    return it == count_.end() ? 0 : it->second;
  }

 private:
  // nullopt means the file is not finished yet, or was already printed and reset.
  std::vector<std::optional<std::vector<RECORD>>> done_;
  std::size_t next_ = 0;
  bool json_;
  int status_ = 0;
  std::map<OUTCOME, std::size_t> count_;
};

// Example: plural(1, "file", "files") gives "1 file", and 0 gives "0 files".
std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<RECORD> CheckFile(const std::string& file, const KEY& key, int TamMAC,
                              const std::function<void()>& page_done) {
  try {
    imagorix::LEDOC doc(file, imagorix::LEDOC::MOSTRADA);
    std::vector<RECORD> out;
    // A single-page document goes through VerifyOnlyPage and gives one record, page 1 of 1. Line
    // leaves the page number out when pages is 1.
    if (doc.paginas() == 1) {
      imagorix::RESOLUCAO res;
      const VERIFICATION v = VerifyOnlyPage(doc, key, TamMAC, res);
      out.push_back(RECORD{file, "", 1, 1, outcome_of(v.verdict), v.verified() ? "" : v.reason, v.signer, v.changed});
      page_done();
      return out;
    }
    // Both ints of the page callback are ignored. Each call counts one page done on the bar.
    const DOCUMENTVERDICT d = VerifyDocument(doc, key, TamMAC, nullptr, [&](int, int) { page_done(); });
    for (const PAGEVERDICT& p : d.each) {
      // An unreadable page is an ERROR whatever its verdict, so the run's status becomes 1.
      const OUTCOME o = p.unreadable ? OUTCOME::ERROR : outcome_of(p.verdict);
      out.push_back(RECORD{file, "", p.page, d.pages, o, o == OUTCOME::VERIFIED ? "" : p.reason, p.signer, p.changed});
    }
    return out;
  } catch (const imagorix::ERRO& e) {
    return {RECORD{file, "", 0, 0, OUTCOME::ERROR, error_line(e), "", {}}};
  } catch (const std::exception& e) {
    return {RECORD{file, "", 0, 0, OUTCOME::ERROR, std::string("Error: ") + e.what(), "", {}}};
  }
}

RECORD MarkFile(const std::string& file, const std::string& output, const KEY& key, int TamMAC, int m,
                const std::function<void()>& page_done) {
  try {
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    std::error_code ec;
    // A failure to create the folders is kept in ec and not raised here.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    int last = 0;
    // When page k is reported and k > 1, page k-1 is finished. last keeps the latest k.
    const int pages = SignFile(file, key, output, TamMAC, m, {}, [&](int k, int) {
      if (k > 1) page_done();
      last = k;
    });
    // Tops the count up to pages. Example: pages 5 with the callback reaching k = 5 gives 4 calls
    // in the callback and one here. If the callback never ran, last is 0 and all 5 calls come from
    // this loop.
    for (int k = last > 0 ? last - 1 : 0; k < pages; ++k) page_done();
    // Page 0 marks a whole-file record, and pages carries the count. The signer is the key's
    // fingerprint.
    return RECORD{file, output, 0, pages, OUTCOME::SIGNED, "", key.fingerprint(), {}};
  } catch (const imagorix::ERRO& e) {
    return RECORD{file, output, 0, 0, OUTCOME::ERROR, error_line(e), "", {}};
  } catch (const std::exception& e) {
    return RECORD{file, output, 0, 0, OUTCOME::ERROR, std::string("Error: ") + e.what(), "", {}};
  }
}

int Run(char mode, const std::vector<std::string>& args, bool quiet) {
  const OPTIONS o = read_options(mode, args);
  quiet = quiet || o.quiet;
  if (o.positional.empty()) wrong(mode, "Error: no key given");
  // The first positional word is the key. With no other word and no -l list, there is nothing to
  // work on.
  if (o.positional.size() == 1 && o.lists.empty()) wrong(mode, "Error: no file given");
  if (mode == 'm' && o.output.empty()) wrong(mode, "Error: no output folder given (-o FOLDER)");

  // The key and the sizes, checked before any file is read.
  const KEY key = KEY::Argument(o.positional[0]);
  // The defaults, used unless --mac or -m is given: the key's MAC size, and m = 3.
  int TamMAC = key.default_mac_bits(), m = 3;
  if (!o.mac.empty()) {
    if (!readint(o.mac.c_str(), TamMAC)) imagorix::erro("Error: TamMAC reading");
    // Nonzero low five bits mean the size is not a multiple of 32. For example, 100 is refused and
    // 96 is accepted.
    if (TamMAC & 31) imagorix::erro("Error: TamMAC must be divisible by 32");
  }
  if (!o.m.empty() && !readint(o.m.c_str(), m)) imagorix::erro("Error: m reading");
  if (mode == 'm') CheckSignParameters(TamMAC, m);
  // 0 and negative multiples of 32 pass the test above, so positivity is checked separately.
  if (TamMAC <= 0) imagorix::erro("Error: TamMAC must be positive");
  key.check_mac_size(TamMAC);
  if (mode == 'm') key.check_sign();

  // Every positional word after the key is a file or a folder.
  const std::vector<INPUT> all =
      Gather(std::vector<std::string>(o.positional.begin() + 1, o.positional.end()), o.lists);
  std::size_t first, last;
  // The shard is cut from the whole gathered list. Example: with 10 inputs, --shard 2/3 takes
  // indices 3 to 5.
  ShardRange(all.size(), o.shard, o.shards, first, last);
  const std::vector<INPUT> inputs(all.begin() + static_cast<std::ptrdiff_t>(first),
                                  all.begin() + static_cast<std::ptrdiff_t>(last));

  // outputs is parallel to inputs, index for index, and is filled in mark mode only.
  std::vector<std::string> outputs;
  if (mode == 'm') {
    std::set<std::string> seen;
    for (const INPUT& in : inputs) {
      outputs.push_back(OutputName(o.output, in, o.suffix));
      // Paths are compared in normal form, so "out/x/../a.tif" and "out/a.tif" count as the same
      // output.
      const std::string norm = std::filesystem::path(outputs.back()).lexically_normal().string();
      if (!seen.insert(norm).second) imagorix::erro("Error: two files would be signed into", outputs.back());
      std::error_code ec;
      // With ec, paths that cannot be compared give false instead of throwing.
      if (std::filesystem::equivalent(in.file, outputs.back(), ec))
        imagorix::erro("Error: a file would be signed over itself:", in.file);
    }
  }

  // The report has a slot for every input of the shard, skipped ones included, so skipped files
  // print in their place.
  REPORT report(inputs.size(), o.json);
  PROGRESSBAR bar(inputs.size(), !quiet);
  std::vector<std::size_t> jobs;
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // An up-to-date output is recorded at once. Only the indices in jobs reach the worker pool.
    if (mode == 'm' && !o.force && UpToDate(inputs[i].file, outputs[i])) {
      report.put(i, {RECORD{inputs[i].file, outputs[i], 0, 0, OUTCOME::SKIPPED, "", "", {}}});
      bar.file_done();
      ++skipped;
      continue;
    }
    jobs.push_back(i);
  }

  // The work on input i. Check gives a record per page; mark gives one record, wrapped in a
  // vector.
  const WORK work = [&](std::size_t i, const std::function<void()>& page) -> std::vector<RECORD> {
    if (mode == 'c') return CheckFile(inputs[i].file, key, TamMAC, page);
    return {MarkFile(inputs[i].file, outputs[i], key, TamMAC, m, page)};
  };
  // Given to RunPool to build an error record for input i with the text why. The output is named
  // in mark mode only.
  const auto fail = [&](std::size_t i, const std::string& why) {
    return RECORD{inputs[i].file, mode == 'm' ? outputs[i] : "", 0, 0, OUTCOME::ERROR, why, "", {}};
  };
  // Lines printed on the bar's terminal go above it: the bar is taken off
  // before them and drawn again under them.
  const bool lines_on_terminal = isatty(STDOUT_FILENO);
  POOLEVENTS events;
  // The bar is cleared before the records print. The redraw after them is forced only when the
  // records share the terminal, since the bar was taken off there; otherwise it is throttled.
  events.done = [&](std::size_t i, std::vector<RECORD> records) {
    if (lines_on_terminal) bar.clear();
    report.put(i, std::move(records));
    bar.file_done();
    bar.draw(lines_on_terminal);
  };
  events.page = [&](std::size_t n) { bar.pages_done(n); };
  events.tick = [&] { bar.draw(); };
  // The first draw is forced, so the bar shows before any file finishes.
  bar.draw(true);
  // No -j means one worker per core.
  RunPool(jobs, o.jobs > 0 ? o.jobs : Cores(), work, fail, events);
  // The bar comes off before the summary line.
  bar.clear();

  if (!quiet) {
    const double s = bar.seconds();
    const std::size_t errors = report.count(OUTCOME::ERROR);
    char rate[64];
    // The s > 0 guard keeps a zero elapsed time from dividing by zero.
    std::snprintf(rate, sizeof rate, " in %.1f s, %.1f pages/s", s, s > 0 ? bar.pages() / s : 0.0);
    std::string line;
    if (mode == 'c') {
      // Every outcome that does not verify is counted as refused.
      const std::size_t refused =
          report.count(OUTCOME::MODIFIED) + report.count(OUTCOME::NO_MARK) + report.count(OUTCOME::MISPLACED);
      line = "checked " + plural(inputs.size(), "file", "files") + ", " + plural(bar.pages(), "page", "pages") + rate +
             ": " + std::to_string(report.count(OUTCOME::VERIFIED)) + " verified, " + std::to_string(refused) +
             " did not verify, " + plural(errors, "error", "errors");
    } else {
      line = "signed " + plural(report.count(OUTCOME::SIGNED), "file", "files") + ", " +
             plural(bar.pages(), "page", "pages") + rate + ": " + std::to_string(skipped) + " up to date, " +
             plural(errors, "error", "errors");
    }
    // The summary goes to stderr, so stdout carries only records.
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  // A report that did not reach its file is no report.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) imagorix::erro("Error: cannot write the report");
  return report.status();
}

}  // namespace kova::archive
