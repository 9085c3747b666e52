// The kova command line: checks the arguments, reads the page, signs or
// verifies it through the library (kova.h) and writes the result.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "documento/documento.h"
#include "kova.h"

namespace kova {

// A checked command line, with the defaults filled in. mode is 's', 'v',
// 'w' (where, which draws picture), 'k' (keygen, whose NAME is name), 'c'
// (check) or 'm' (mark), the last two with their words after the mode word
// in args, or 'h' (--help) or 'n' (--version); original is empty in verify
// mode and reverted in sign mode. quiet (-q before the mode word) leaves
// out the progress lines.
struct Command {
  char mode = 0;
  bool quiet = false;
  std::string original, marked, reverted, picture;
  std::string name;
  std::vector<std::string> args;
  KEY key = KEY::Number(0);
  int TamMAC = 128;  // when not given, the key's default
  int m = 3;
};

// The usage kova prints with --help: the usage the bare kova prints, then
// the other commands and options.
void help();

// Reads a decimal int the way sscanf "%d" does: leading white space, an
// optional sign, at least one digit, and anything after the digits ignored
// ("12abc" is 12). A value outside the range of int is refused.
bool readint(const char* s, int& v);

// Checks a command line (argc counts the program name) and converts its
// numbers. A wrong shape prints the usage on stdout and ends the process
// with status 1, as does any argument that cannot be read.
Command parse(int argc, char** argv);

// Sign mode: reads original, marks it with key, a MAC of TamMAC bits and the
// Golomb parameter m, printing the search on stdout (unless quiet), and
// writes the result to marked.
void sign(const std::string& original, const KEY& key, const std::string& marked, int TamMAC, int m,
          bool quiet = false);
// The same for any caller: the search's lines go to lines, page_start(k, n)
// is called before page k of n of a document of several pages. Gives the
// number of pages signed.
int SignFile(const std::string& original, const KEY& key, const std::string& marked, int TamMAC, int m,
             const PROGRESS& lines, const std::function<void(int page, int pages)>& page_start);
// Verifies the page of a document of one page (read as shown) as kova v
// does: a page that is not one black-and-white picture ends with the
// reader's or ShownRefusal's line. Gives the page's resolution in res.
VERIFICATION VerifyOnlyPage(imagorix::LEDOC& doc, const KEY& key, int TamMAC, imagorix::RESOLUCAO& res);
// Verify mode: reads marked as its file shows it, checks its MAC of TamMAC
// bits against key and, when it matches, prints "AW VERIFIED: ..." (and,
// in the public-key mode, "Signed by: " and the signer's fingerprint) and
// writes the restored original to reverted; otherwise ends with the
// refusal's line and writes nothing.
void verify(const KEY& key, const std::string& marked, int TamMAC, const std::string& reverted);
// where: checks marked as verify does, writing nothing of the page; when
// it verifies, says so and writes picture, the page with no outlines
// (status 0); when it was changed and its region tags tell where, names
// the regions, numbered, and writes picture with them outlined in red
// (status 2); any other refusal is named, and no picture written (status
// 2). A document's pages are reported in turn, page k's picture being
// NAME-k.EXT.
int where(const KEY& key, const std::string& marked, int TamMAC, const std::string& picture);
// keygen: writes the key pair name.key and name.pub and prints
// "Fingerprint: " and the public key's fingerprint.
void keygen(const std::string& name);

// Runs the tool for this command line and returns the exit status of a
// completed run: 0, or for where, check and mark the status their report
// gives (2 when a page did not verify, 1 when a file failed); every other
// error ends the process with status 1.
int run(int argc, char** argv);

}  // namespace kova
