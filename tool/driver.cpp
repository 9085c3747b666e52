// The kova program: its command line, and the files around the library's signing and verifying.
#include "driver.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// A refusal both modes raise.
const char* const TamMACMessage = "Error: TamMAC reading";

// What --help adds after the usage: the commands and options that came
// after it.
const char* const more_usage[] = {
    "KOVA keygen NAME",
    "  writes a key pair: NAME.key (secret) and NAME.pub (public)",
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
    const imagorix::PAGINA p = doc.exige(0);
    const SIGNED s = SignPage(p.img, key, o);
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

VERIFICATION VerifyOnlyPage(imagorix::LEDOC& doc, const KEY& key, int TamMAC, imagorix::RESOLUCAO& res) {
  imagorix::PAGINA p = doc.pagina(0);
  if (p.como != imagorix::MOSTRA::PRETO_E_BRANCO) imagorix::erro(ShownRefusal(p.como));
  if (!p.mostra.empty()) doc.exige(0);  // a PDF page: the reader's line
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
    if (!v.verified()) Refuse(v.verdict, v.reason);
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
  else
    keygen(cmd.name);
  return 0;
}

}  // namespace kova
