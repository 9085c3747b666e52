// KOVA as a library: sign and verify binary pages in memory.
//
// Signing hides in the centre pixels of the page's least visible 3 x 3
// blocks an authentication code (the MAC) and a compressed record of the
// pixels the mark changes; verifying checks the code and gives back the
// original page, pixel for pixel. Nothing is stored outside the pixels.
//
// Pages are IMGBIN (1 white, 0 black). Reading and writing files stay with
// the caller: read with imagorix::le (or ReadMarkedPage, for a page to be
// verified), sign or verify here, write with imagorix::imp. The kova program
// is exactly that.
//
// Errors (a bad parameter, a page too small or too noisy to sign, a key file
// that cannot be read) go through imagorix::erro: by default one line on
// stderr and the end of the process; under an imagorix::LANCAERROS guard an
// imagorix::ERRO exception carrying that line, after which the program may
// go on to its next page. A page that does not verify is not an error: it
// is a VERIFICATION whose verdict says so.
//
// The library is not reentrant: the carrier order is drawn from a
// process-wide generator. Work on one page at a time per process; use
// processes, not threads, to sign many pages at once.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/img.h"
#include "image/imgbin.h"
#include "image/mostra.h"

namespace kova {

class KEYMODE;

// What signs and verifies a page. Copies share the key material, which is
// cleared from memory when the last copy goes.
class KEY {
 public:
  // The default mode: a 32-bit number. Pages marked with it keep the layout
  // of every earlier version; its MAC is not cryptographically secure.
  static KEY Number(int key);
  // A key file. One whose first line names a key pair file (written by
  // KeyGen, "KOVA Ed25519 ...") selects the public-key mode: a secret key
  // signs and verifies, a public key only verifies. Any other file selects
  // the secure mode: a regular file of 32 bytes to 1 MiB whose bytes are not
  // all one value. An unreadable or unsuitable file, a damaged key pair file
  // and a secret key file that group or others may open are errors
  // ("Error: ...", one line naming the file).
  static KEY File(const std::string& path);
  // A key file's bytes already in memory, either kind; name stands for the
  // key in messages.
  static KEY FileBytes(const void* bytes, std::size_t n, const std::string& name = "(in memory)");
  // The public-key mode from a public key's 32 bytes (it verifies only), or
  // from a secret key's 32-byte seed (it signs and verifies).
  static KEY PublicKey(const void* bytes, std::size_t n, const std::string& name = "(in memory)");
  static KEY SecretKey(const void* seed, std::size_t n, const std::string& name = "(in memory)");
  // A key as the kova program takes it: "@PATH" names a key file (File),
  // anything else must be a whole decimal number of 32 bits ("Error:
  // secretkey reading" otherwise).
  static KEY Argument(const std::string& arg);

  // Ends with the mode's message when it cannot carry a MAC of T bits (the
  // secure mode takes 128 to 512).
  void check_mac_size(int T) const;
  // The MAC size used when none is given: 128, or the public-key mode's
  // 512 (the only size it takes).
  int default_mac_bits() const;
  // Ends with one line when the key cannot sign: a public key ("Error: a
  // public key cannot sign: NAME").
  void check_sign() const;
  // The public key's fingerprint in the public-key mode ("1a2b 3c4d ...",
  // 8 groups of 4 hex digits); empty in the other modes.
  std::string fingerprint() const;

  const KEYMODE& mode() const { return *mode_; }

 private:
  explicit KEY(std::shared_ptr<const KEYMODE> m) : mode_(std::move(m)) {}
  std::shared_ptr<const KEYMODE> mode_;
};

// Reads a key number: a whole decimal integer, blanks around it allowed and
// nothing else ("12abc", "0x1F" and "12,345" are refused, not read as a
// prefix). The key is a 32-bit word, so besides the range of int it also
// accepts 2147483648 ... 4294967295 and takes them modulo 2^32 (4294967295
// is the key -1). Anything beyond 32 bits is refused rather than cut.
bool readkey(const char* s, int& key);

// Where the search's progress goes: one call per line, without its line
// feed. The kova program prints each on stdout.
using PROGRESS = std::function<void(const std::string& line)>;

// Where a page stands in its document. The modes with a key file bind it
// into the page's code, so that a page cannot be moved, dropped or taken
// from another document unnoticed; the numeric mode cannot carry it. A page
// on its own is page 1 of 1 of no document (all zeros).
struct PLACE {
  int page = 1;                            // 1 ... pages
  int pages = 1;
  std::array<unsigned char, 16> document{};  // the document's identifier
};

// A new document's identifier, drawn at random: page k of a document of n
// pages stands at PLACE{k, n, id}.
std::array<unsigned char, 16> NewDocumentId();

struct SIGNOPTIONS {
  int mac_bits = 0;    // TamMAC: a positive multiple of 32; 0 for the key's default
  int m = 3;           // the Golomb parameter, 2 ... 33
  PROGRESS progress;   // the search's lines; none when empty
  PLACE place;         // where the page stands in its document
};

// What a signing did.
struct SIGNED {
  imagorix::IMGBIN page;  // the marked page
  int begin = 0;          // first carrier position of the payload region (B)
  int length = 0;         // carrier positions in the region (L)
  int compressed = 0;     // bits of the compressed record (w)
  int carriers = 0;       // carriers that hold the mark: 16 + TamMAC + 21 + w, and
                          // 192 more for a page that carries its place; with
                          // region tags, 16 a region instead of TamMAC's own
  int largest_vis = 0;    // visual score of the last carrier the mark uses
  // The grid of region tags (modes with a key file or a key pair): regions
  // of 128 << tag_level pixels, nx across and ny down; tag_level -1 when
  // the page carries none.
  int tag_level = -1, nx = 0, ny = 0;
};

// Errors, each one line, before anything is read: m outside 2 ... 33 ("Error:
// m must be between 2 and 33"), TamMAC not positive ("Error: TamMAC must be
// positive"). The kova program checks these before reading its file.
void CheckSignParameters(int mac_bits, int m);

// Marks page (white outside it) as the page that stands at options.place in
// its document. Errors: the parameters above, the key's
// bounds on TamMAC, a page with fewer 3 x 3 blocks than TamMAC ("Error: Too
// small image: decrease TamMAC or increase image"), a page whose carriers do
// not compress ("Error: Impossible to authenticate the image"). A page
// passed with std::move is marked in place of a copy: one page less in
// memory.
SIGNED SignPage(imagorix::IMGBIN page, const KEY& key, const SIGNOPTIONS& options = {});

enum class VERDICT {
  VERIFIED,  // the code matches: the page was signed with this key, unchanged
  MODIFIED,  // a mark was read but its code does not match: the page changed
             // after signing, or the key or TamMAC is another
  NO_MARK,   // no mark can be read with this key and TamMAC: another key,
             // a page never signed, or one too small to be
  MISPLACED, // the page is as it was signed, but not where: signed as another
             // page of its document, of a document of another length, or
             // on its own (the modes with a key file only)
};

// A rectangle of a page: rows row0 ... row1 and columns col0 ... col1,
// both ends included, from 0.
struct AREA {
  int row0 = 0, row1 = 0, col0 = 0, col1 = 0;
  bool operator==(const AREA&) const = default;
};

// "rows 1152-1279, columns 384-511; rows ..." for a refusal's line; past a
// dozen regions, "; and N regions more".
std::string DescribeAreas(const std::vector<AREA>& areas);

// The picture kova where draws: the page black on white, each area (in
// order) outlined in red (255, 0, 0) just inside its edges, OutlineWidth
// pixels wide, and its number (from 1) in white on red in its top-left
// corner, inside the outline. Nothing is drawn outside the areas.
imagorix::IMGCOR ChangesPicture(const imagorix::IMGBIN& page, const std::vector<AREA>& areas);
// A region's outline: 1/32 of its shorter side, at least 2 pixels.
int OutlineWidth(const AREA& a);

struct VERIFICATION {
  VERDICT verdict = VERDICT::NO_MARK;
  // When not verified, the line kova v refuses with: "AW FAILED: image was
  // modified or a wrong key was used", "Error: Image too small", the
  // carrier list's "Erro VETOR::operator() - Indice invalido", or the
  // record's "Error: ..." line.
  std::string reason;
  imagorix::IMGBIN page;  // the restored original, when verified
  // The place the page carries, which its code covers (modes with a key
  // file, pages of documents of several pages); page 1 of 1 of no document
  // otherwise. A document's pages must all carry one document identifier.
  bool bound = false;
  PLACE signed_place;
  std::string signer;     // when verified in the public-key mode, the
                          // signer's fingerprint; empty otherwise
  // When refused as MODIFIED, the regions of the page that changed, as far
  // as the page's region tags tell (modes with a key file or a key pair);
  // empty when the page has none, or none of them changed.
  std::vector<AREA> changed;
  bool verified() const { return verdict == VERDICT::VERIFIED; }
};

// Verifies a marked page, as the page that stands at place in its document,
// and when it verifies restores the original. The document's identifier is
// the one the page carries, unless place names one (not all zeros), which
// the page must then carry. mac_bits 0 is the key's
// default. Errors: TamMAC negative, the key's bounds on TamMAC.
VERIFICATION VerifyPage(imagorix::IMGBIN marked, const KEY& key, int mac_bits = 0, const PLACE& place = {});

// The pages of a document of several pages that verified must all carry
// one document identifier. Given the places the pages carried, in order
// (VERIFICATION::signed_place of the bound ones; any place for the others),
// gives for each page the refusal of a page taken from another document, or
// an empty line: the identifier most pages carry, the first of them on a
// tie, is the document's.
std::vector<std::string> ForeignPages(const std::vector<PLACE>& places);
// Writes a new key pair for the public-key mode: NAME.key, the secret key
// (permissions 0600), and NAME.pub, the public key; gives the public key's
// fingerprint. Either file existing already is refused before anything is
// written ("Error: key file already exists: ..."), and a write that fails
// leaves neither.
std::string KeyGen(const std::string& name);

// Reads a page to be verified, as its file shows it. A marked page is one
// picture of pure black and white pixels: a file that shows grey levels,
// colours, a palette other than black and white, transparency, more than
// one picture or samples finer than 8 bits, or a JPEG, is refused with one
// "Error: ..." line naming it, since the pixels checked would not be the
// ones seen. Files that cannot be read end with the reader's message.
imagorix::IMGBIN ReadMarkedPage(const std::string& name);
// The "Error: ..." line of that refusal, for what a file shows besides a
// black-and-white picture; empty for PRETO_E_BRANCO.
std::string ShownRefusal(imagorix::MOSTRA m);

}  // namespace kova
