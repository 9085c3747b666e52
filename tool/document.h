// KOVA on documents: every page of a multi-page TIFF or a scanned PDF (any
// file a page is read from is a document, of one page or more) signed and
// verified in order, one page at a time, each page bound to its place.
//
// With a key file, page k of a document of n pages (n > 1) is signed as
// PLACE{k, n, id} under a fresh random identifier, so that a page moved,
// dropped, added, doubled or taken from another document is refused and
// named. With a number, each page is marked as a page on its own (the
// numeric mode has no room for a place).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "documento/documento.h"
#include "kova.h"

namespace kova {

// Signs every page of in, read as a page to be signed is (grey and colour
// scans thresholded; a PDF's pages must each show one bilevel image), and
// puts each marked page into out with its resolution. page_start(k, n) is
// called before page k of n (from 1). The caller puts out in place.
void SignDocument(imagorix::LEDOC& in, const KEY& key, const SIGNOPTIONS& options, imagorix::IMPDOC& out,
                  const std::function<void(int page, int pages)>& page_start = {});

struct PAGEVERDICT {
  int page = 0;  // from 1
  VERDICT verdict = VERDICT::NO_MARK;
  // The refusal's line: kova v's for the page ("AW FAILED: ...", "Error:
  // signed as page 4 of 12 of its document", ...), or the reader's line for
  // a page that is not one black-and-white picture.
  std::string reason;
  std::vector<AREA> changed;  // the regions that changed, when known
  bool unreadable = false;    // the page is not one black-and-white picture
  std::string signer;         // VERIFICATION::signer of a page that verified
};

struct DOCUMENTVERDICT {
  int pages = 0;
  std::vector<PAGEVERDICT> refused;  // the pages that did not verify, in order
  std::vector<PAGEVERDICT> each;     // every page, in order
  bool verified() const { return refused.empty(); }
  // One line naming every refused page: "page 3 of 12: AW FAILED: ...; page
  // 7 of 12: ...".
  std::string refusal() const;
};

// Verifies every page of in (read as shown) as the page standing at its
// place; each page that verifies is restored and, when out is given, put
// into it with its resolution. The pages that verify must all carry one
// document identifier. The caller puts out in place only when every page
// verified; otherwise it lets it go, and nothing is written. page_done(k, n)
// is called once page k of n has been checked.
DOCUMENTVERDICT VerifyDocument(imagorix::LEDOC& in, const KEY& key, int mac_bits, imagorix::IMPDOC* out,
                               const std::function<void(int page, int pages)>& page_done = {});

}  // namespace kova
