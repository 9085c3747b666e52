// The kova program: its command line, and the files around the library's signing and verifying.
#include "driver.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

Command parse(int argc, char** argv) {
  Command cmd;
  if (argc <= 1) badshape();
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

void sign(const std::string& original, const KEY& key, const std::string& marked, int TamMAC, int m) {
  CheckSignParameters(TamMAC, m);
  imagorix::LEDOC doc(original, imagorix::LEDOC::CONVERTIDA);
  const SIGNOPTIONS o{TamMAC, m, print_line, {}};
  if (doc.paginas() == 1) {
    // A page on its own, as it always was: the file is written once the
    // page is signed.
    const imagorix::PAGINA p = doc.exige(0);
    const SIGNED s = SignPage(p.img, key, o);
    imagorix::IMPDOC out(marked, doc);
    out.poe(s.page, p.res);
    out.fecha();
    return;
  }
  imagorix::IMPDOC out(marked, doc);
  SignDocument(doc, key, o, out,
               [](int k, int n) { print_line("Page " + std::to_string(k) + " of " + std::to_string(n)); });
  out.fecha();
}

void verify(const KEY& key, const std::string& marked, int TamMAC, const std::string& reverted) {
  // A MAC of no bits would vouch for any image.
  if (TamMAC <= 0) imagorix::erro("Error: TamMAC must be positive");
  imagorix::LEDOC doc(marked, imagorix::LEDOC::MOSTRADA);
  if (doc.paginas() == 1) {
    imagorix::PAGINA p = doc.pagina(0);
    if (p.como != imagorix::MOSTRA::PRETO_E_BRANCO) imagorix::erro(ShownRefusal(p.como));
    if (!p.mostra.empty()) doc.exige(0);  // a PDF page: the reader's line
    const VERIFICATION v = VerifyPage(std::move(p.img), key, TamMAC);
    if (!v.verified()) Refuse(v.verdict, v.reason, v.changed);
    std::puts("AW VERIFIED: authentication watermark verified");
    if (!v.signer.empty()) std::printf("Signed by: %s\n", v.signer.c_str());
    imagorix::IMPDOC out(reverted, doc);
    out.poe(v.page, p.res);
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
  if (doc.paginas() == 1) {
    imagorix::PAGINA p = doc.pagina(0);
    if (p.como != imagorix::MOSTRA::PRETO_E_BRANCO) imagorix::erro(ShownRefusal(p.como));
    if (!p.mostra.empty()) doc.exige(0);  // a PDF page: the reader's line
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
  if (cmd.mode == 's')
    sign(cmd.original, cmd.key, cmd.marked, cmd.TamMAC, cmd.m);
  else if (cmd.mode == 'v')
    verify(cmd.key, cmd.marked, cmd.TamMAC, cmd.reverted);
  else if (cmd.mode == 'w')
    return where(cmd.key, cmd.marked, cmd.TamMAC, cmd.picture);
  else
    keygen(cmd.name);
  return 0;
}

}  // namespace kova
