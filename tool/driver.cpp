// The kova program: its command line, and the files around the library's signing and verifying.
#include "driver.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "archive/archive.h"
#include "base/erro.h"
#include "base/lenum.h"
#include "document.h"
#include "documento/documento.h"
#include "image/leimp.h"
#include "verify.h"

namespace kova {

namespace {

const char* const usage[] = {
    "KOVA: Reversible authentication watermarking for binary images",
    "  Warning: This version is NOT cryptographically-secure.",
    "  It is intended only for ZEVO demonstration purposes.",
    "KOVA mode parametros",
    "  mode: s=sign(insert wmk)  v=verify",
    "KOVA s original.bmp secretkey marked.bmp [TamMAC] [m]",
    "  secretkey = 32bits integer number",
    "  TamMAC: size of MAC. Default=128 (only multiples of 32)",
    "  m: Parameter of Golomb code. Default=3",
    "KOVA v secretkey marked.bmp reverted.bmp [TamMAC]",
    "  v=verify authenticity",
    "  secretkey = 32bits integer number (the same as in insertion)",
    "  TamMAC: size of MAC. Default=128 (the same as in insertion)",
};

// keygen's own usage, printed alone when its line has the wrong shape: the
// usage above stays as it has always been.
const char* const keygen_usage =
    "KOVA keygen NAME  writes a key pair: NAME.key (secret) and NAME.pub (public)";

// where's own usage, likewise.
const char* const where_usage =
    "KOVA where secretkey marked.bmp changes.png [TamMAC]  draws where a page changed";

// A refusal both modes raise.
const char* const TamMACMessage = "Error: TamMAC reading";

// What --help adds after the usage: the commands and options that came
// after it.
const char* const more_usage[] = {
    "KOVA keygen NAME",
    "  writes a key pair: NAME.key (secret) and NAME.pub (public)",
    "KOVA where secretkey marked.bmp changes.png [TamMAC]",
    "  checks a page as v does and draws where it changed: the changed regions",
    "  outlined in red and numbered; exit status 0 when it verified, 2 when not",
    "KOVA check [options] secretkey FILE|FOLDER...",
    "  verifies pages and documents without writing anything: one line per file",
    "  (per page of a document); exit status 0 when all verified, 2 when some did",
    "  not, 1 when some file could not be read",
    "KOVA mark [options] secretkey -o FOLDER FILE|FOLDER...",
    "  signs files into FOLDER, keeping their paths; one already signed there",
    "  and newer than its file is skipped",
    "  options of check and mark:",
    "    -j N         N worker processes (default: one per core)",
    "    -l LIST      also the files named in LIST, one a line (- reads stdin)",
    "    --shard K/N  only the K-th of N equal parts of the files",
    "    --json       JSON lines instead of lines",
    "    --mac BITS   TamMAC (default: the key's)",
    "  options of mark: -m M (Golomb parameter), --as SUFFIX (another format),",
    "    --force (sign again what is up to date)",
    "KOVA -q s ...  signs without the search lines; -q check/mark: no progress",
    "KOVA --help | --version",
};

[[noreturn]] void badshape() {
  for (const char* line : usage) std::puts(line);
  imagorix::erro("Error: Invalid number of arguments");
}

}  // namespace

bool readint(const char* s, int& v) {
  std::int64_t x;
  if (!imagorix::LeDecimal(s, x) || x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<int>(x);
  return true;
}

void help() {
  for (const char* line : usage) std::puts(line);
  for (const char* line : more_usage) std::puts(line);
}

Command parse(int argc, char** argv) {
  Command cmd;
  // Options before the mode word; what follows is read as it always was.
  while (argc > 1 && argv[1][0] == '-') {
    if (std::strcmp(argv[1], "--help") == 0) {
      cmd.mode = 'h';
      return cmd;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      cmd.mode = 'n';
      return cmd;
    }
    if (std::strcmp(argv[1], "-q") != 0) break;
    cmd.quiet = true;
    --argc;
    ++argv;
  }
  if (argc <= 1) badshape();
  if (std::strcmp(argv[1], "check") == 0 || std::strcmp(argv[1], "mark") == 0) {
    cmd.mode = argv[1][0];
    cmd.args.assign(argv + 2, argv + argc);
    return cmd;
  }
  if (std::strcmp(argv[1], "keygen") == 0) {
    if (argc != 3) {
      std::puts(keygen_usage);
      imagorix::erro("Error: Invalid number of arguments");
    }
    cmd.mode = 'k';
    cmd.name = argv[2];
    return cmd;
  }
  if (std::strcmp(argv[1], "where") == 0) {
    if (argc < 5 || argc > 6) {
      std::puts(where_usage);
      imagorix::erro("Error: Invalid number of arguments");
    }
    cmd.mode = 'w';
    cmd.key = KEY::Argument(argv[2]);
    cmd.marked = argv[3];
    cmd.picture = argv[4];
    if (argc == 6) {
      if (!readint(argv[5], cmd.TamMAC)) imagorix::erro(TamMACMessage);
      if (cmd.TamMAC & 31) imagorix::erro("Error: TamMAC must be divisible by 32");
    } else {
      cmd.TamMAC = cmd.key.default_mac_bits();
    }
    cmd.key.check_mac_size(cmd.TamMAC);
    return cmd;
  }
  cmd.mode = static_cast<char>(std::tolower(static_cast<unsigned char>(argv[1][0])));
  if (cmd.mode == 's') {
    if (argc < 5 || argc > 7) badshape();
    cmd.original = argv[2];
    cmd.marked = argv[4];
    cmd.key = KEY::Argument(argv[3]);
    if (argc >= 6) {
      if (!readint(argv[5], cmd.TamMAC)) imagorix::erro(TamMACMessage);
      if (cmd.TamMAC & 31) imagorix::erro("Error: TamMAC must be divisible by 32");
    } else {
      cmd.TamMAC = cmd.key.default_mac_bits();
    }
    if (argc == 7 && !readint(argv[6], cmd.m)) imagorix::erro("Error: m reading");
  } else if (cmd.mode == 'v') {
    if (argc < 5 || argc > 6) badshape();
    cmd.marked = argv[3];
    cmd.reverted = argv[4];
    cmd.key = KEY::Argument(argv[2]);
    if (argc == 6) {
      if (!readint(argv[5], cmd.TamMAC)) imagorix::erro(TamMACMessage);
      // This mode's message has always begun with "Erro:".
      if (cmd.TamMAC & 31) imagorix::erro("Erro: TamMAC must be divisible by 32");
    } else {
      cmd.TamMAC = cmd.key.default_mac_bits();
    }
  } else {
    badshape();
  }
  // The key's own bounds on TamMAC (the secure mode's 128 ... 512, the
  // public-key mode's 512), and whether it can sign, before the page is
  // read.
  cmd.key.check_mac_size(cmd.TamMAC);
  if (cmd.mode == 's') cmd.key.check_sign();
  return cmd;
}

namespace {

// The search's lines as they happen, also through a pipe.
void print_line(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int SignFile(const std::string& original, const KEY& key, const std::string& marked, int TamMAC, int m,
             const PROGRESS& lines, const std::function<void(int, int)>& page_start) {
  CheckSignParameters(TamMAC, m);
  imagorix::LEDOC doc(original, imagorix::LEDOC::CONVERTIDA);
  const SIGNOPTIONS o{TamMAC, m, lines, {}};
  if (doc.paginas() == 1) {
    // A page on its own, as it always was: the file is written once the
    // page is signed.
    imagorix::PAGINA p = doc.exige(0);
    const SIGNED s = SignPage(std::move(p.img), key, o);
    imagorix::IMPDOC out(marked, doc);
    out.poe(s.page, p.res);
    out.fecha();
    return 1;
  }
  imagorix::IMPDOC out(marked, doc);
  SignDocument(doc, key, o, out, page_start);
  out.fecha();
  return doc.paginas();
}

void sign(const std::string& original, const KEY& key, const std::string& marked, int TamMAC, int m, bool quiet) {
  if (quiet) {
    SignFile(original, key, marked, TamMAC, m, {}, {});
    return;
  }
  SignFile(original, key, marked, TamMAC, m, print_line,
           [](int k, int n) { print_line("Page " + std::to_string(k) + " of " + std::to_string(n)); });
}

namespace {

// The only page of doc as its file shows it; one that shows more than one
// black-and-white picture ends with its refusal.
imagorix::PAGINA ShownPage(imagorix::LEDOC& doc) {
  imagorix::PAGINA p = doc.pagina(0);
  if (p.como != imagorix::MOSTRA::PRETO_E_BRANCO) imagorix::erro(ShownRefusal(p.como));
  if (!p.mostra.empty()) doc.exige(0);  // a PDF page: the reader's line
  return p;
}

}  // namespace

VERIFICATION VerifyOnlyPage(imagorix::LEDOC& doc, const KEY& key, int TamMAC, imagorix::RESOLUCAO& res) {
  imagorix::PAGINA p = ShownPage(doc);
  res = p.res;
  return VerifyPage(std::move(p.img), key, TamMAC);
}

void verify(const KEY& key, const std::string& marked, int TamMAC, const std::string& reverted) {
  // A MAC of no bits would vouch for any image.
  if (TamMAC <= 0) imagorix::erro("Error: TamMAC must be positive");
  imagorix::LEDOC doc(marked, imagorix::LEDOC::MOSTRADA);
  if (doc.paginas() == 1) {
    imagorix::RESOLUCAO res;
    const VERIFICATION v = VerifyOnlyPage(doc, key, TamMAC, res);
    if (!v.verified()) Refuse(v.verdict, v.reason, v.changed);
    std::puts("AW VERIFIED: authentication watermark verified");
    if (!v.signer.empty()) std::printf("Signed by: %s\n", v.signer.c_str());
    imagorix::IMPDOC out(reverted, doc);
    out.poe(v.page, res);
    out.fecha();
    return;
  }
  // A document: every page checked, the restored pages put into a file
  // that takes its name only when all verified.
  imagorix::IMPDOC out(reverted, doc);
  const DOCUMENTVERDICT d = VerifyDocument(doc, key, TamMAC, &out);
  if (!d.verified()) imagorix::erro(d.refusal());
  std::puts("AW VERIFIED: authentication watermark verified");
  if (!key.fingerprint().empty()) std::printf("Signed by: %s\n", key.fingerprint().c_str());
  out.fecha();
}

namespace {

// The picture of page k of a document of several: NAME-k.EXT.
std::string PictureName(const std::string& picture, int page, int pages) {
  if (pages == 1) return picture;
  const std::size_t slash = picture.find_last_of('/');
  std::size_t dot = picture.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = picture.size();
  return picture.substr(0, dot) + "-" + std::to_string(page) + picture.substr(dot);
}

// One page's report and picture: written when the page verified (no
// outlines) or its changes are located.
bool WherePage(const imagorix::IMGBIN& shown, const VERDICT verdict, const std::string& reason,
               const std::vector<AREA>& changed, const std::string& picture, const std::string& prefix) {
  if (verdict == VERDICT::VERIFIED) {
    std::printf("%sAW VERIFIED: authentication watermark verified\n", prefix.c_str());
    imagorix::imp(ChangesPicture(shown, {}), picture);
    std::printf("No changes: %s has no outlines\n", picture.c_str());
    return true;
  }
  std::printf("%s%s\n", prefix.c_str(), reason.c_str());
  if (verdict != VERDICT::MODIFIED) {
    std::puts("Nothing to outline: the page's mark was not read");
  } else if (changed.empty()) {
    std::puts("Nothing to outline: the page carries no region tags this key reads");
  } else {
    imagorix::imp(ChangesPicture(shown, changed), picture);
    std::printf("Changed regions, outlined in %s:\n", picture.c_str());
    for (std::size_t i = 0; i < changed.size(); ++i)
      std::printf("  %zu: %s\n", i + 1, DescribeAreas({changed[i]}).c_str());
  }
  return false;
}

}  // namespace

int where(const KEY& key, const std::string& marked, int TamMAC, const std::string& picture) {
  if (TamMAC <= 0) imagorix::erro("Error: TamMAC must be positive");
  imagorix::LEDOC doc(marked, imagorix::LEDOC::MOSTRADA);
  // A picture never takes the place of the marked page, the proof it is
  // drawn from.
  for (int k = 1; k <= doc.paginas(); ++k) {
    std::error_code ec;
    const std::string name = PictureName(picture, k, doc.paginas());
    if (std::filesystem::equivalent(name, marked, ec))
      imagorix::erro("Error: the picture would replace the marked page:", name);
  }
  if (doc.paginas() == 1) {
    const imagorix::PAGINA p = ShownPage(doc);
    const VERIFICATION v = VerifyPage(p.img, key, TamMAC);
    return WherePage(p.img, v.verdict, v.reason, v.changed, picture, "") ? 0 : 2;
  }
  // A document: its verdict page by page, then a picture of each page
  // whose verdict allows one.
  const DOCUMENTVERDICT d = VerifyDocument(doc, key, TamMAC, nullptr);
  bool all = true;
  for (int k = 0; k < d.pages; ++k) {
    const PAGEVERDICT* r = nullptr;
    for (const PAGEVERDICT& x : d.refused)
      if (x.page == k + 1) r = &x;
    imagorix::PAGINA p = doc.pagina(k);
    const std::string prefix = "Page " + std::to_string(k + 1) + " of " + std::to_string(d.pages) + ": ";
    if (p.como != imagorix::MOSTRA::PRETO_E_BRANCO) {
      std::printf("%s%s\n", prefix.c_str(), r ? r->reason.c_str() : ShownRefusal(p.como).c_str());
      all = false;
      continue;
    }
    const std::string name = PictureName(picture, k + 1, d.pages);
    all &= WherePage(p.img, r ? r->verdict : VERDICT::VERIFIED, r ? r->reason : std::string(),
                     r ? r->changed : std::vector<AREA>{}, name, prefix);
  }
  return all ? 0 : 2;
}

void keygen(const std::string& name) {
  const std::string fingerprint = KeyGen(name);
  std::printf("Fingerprint: %s\n", fingerprint.c_str());
}

int run(int argc, char** argv) {
  const Command cmd = parse(argc, argv);
  if (cmd.mode == 'h') {
    help();
    return 0;
  }
  if (cmd.mode == 'n') {
    std::puts("kova " KOVA_VERSION);
    return 0;
  }
  if (cmd.mode == 'c' || cmd.mode == 'm') return archive::Run(cmd.mode, cmd.args, cmd.quiet);
  if (cmd.mode == 's') sign(cmd.original, cmd.key, cmd.marked, cmd.TamMAC, cmd.m, cmd.quiet);
  else if (cmd.mode == 'v')
    verify(cmd.key, cmd.marked, cmd.TamMAC, cmd.reverted);
  else if (cmd.mode == 'w')
    return where(cmd.key, cmd.marked, cmd.TamMAC, cmd.picture);
  else
    keygen(cmd.name);
  return 0;
}

}  // namespace kova
