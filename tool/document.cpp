// KOVA on documents: pages signed and verified in order, bound to their place.
#include "document.h"

#include <utility>

#include "base/erro.h"
#include "tags/tags.h"

namespace kova {

void SignDocument(imagorix::LEDOC& in, const KEY& key, const SIGNOPTIONS& options, imagorix::IMPDOC& out,
                  const std::function<void(int, int)>& page_start) {
  const int n = in.paginas();
  SIGNOPTIONS o = options;
  // Only a document of several pages draws an identifier, and every page of it carries the same
  // one inside its PLACE.
  const auto id = n > 1 ? NewDocumentId() : std::array<unsigned char, 16>{};
  for (int k = 1; k <= n; ++k) {
    if (page_start) page_start(k, n);
    // The pixels are moved into SignPage, but p.res is still read afterwards, so the marked page
    // is written at its source resolution.
    imagorix::PAGINA p = in.exige(k - 1);
    o.place = PLACE{k, n, id};
    out.poe(SignPage(std::move(p.img), key, o).page, p.res);
  }
}

// Refused pages are joined with "; ", each tagged "page k of n", and the changed areas are added
// when known.
std::string DOCUMENTVERDICT::refusal() const {
  std::string s;
  for (const PAGEVERDICT& p : refused) {
    if (!s.empty()) s += "; ";
    s += "page " + std::to_string(p.page) + " of " + std::to_string(pages) + ": " + p.reason;
    if (!p.changed.empty()) s += " (changed: " + DescribeAreas(p.changed) + ")";
  }
  return s;
}

DOCUMENTVERDICT VerifyDocument(imagorix::LEDOC& in, const KEY& key, int mac_bits, imagorix::IMPDOC* out,
                               const std::function<void(int, int)>& page_done) {
  DOCUMENTVERDICT d;
  d.pages = in.paginas();
  std::vector<PLACE> places(static_cast<std::size_t>(d.pages));
  std::vector<bool> verified(static_cast<std::size_t>(d.pages), false);
  std::vector<PAGEVERDICT> all(static_cast<std::size_t>(d.pages));
  for (int k = 1; k <= d.pages; ++k) {
    PAGEVERDICT& v = all[k - 1];
    v.page = k;
    imagorix::PAGINA p = in.pagina(k - 1);
    // A page that is not one bilevel picture is read again with a LANCAERROS in scope, so the
    // reader's refusal is caught and becomes the page's reason.
    if (!p.mostra.empty()) {
      // The reader's own line, which names the page and what it shows.
      try {
        imagorix::LANCAERROS lanca;
        in.exige(k - 1);
      } catch (const imagorix::ERRO& e) {
        v.reason = e.primeiro();
      }
      v.unreadable = true;
      if (page_done) page_done(k, d.pages);
      continue;
    }
    // The place passed in has an empty identifier. The place the page was really signed at comes
    // back in signed_place.
    VERIFICATION r = VerifyPage(std::move(p.img), key, mac_bits, PLACE{k, d.pages, {}});
    v.verdict = r.verdict;
    v.reason = r.reason;
    v.changed = r.changed;
    v.signer = r.signer;
    if (page_done) page_done(k, d.pages);
    if (!r.verified()) continue;
    verified[k - 1] = true;
    places[k - 1] = r.signed_place;
    if (out) out->poe(r.page, p.res);
  }
  // Pages that verified must come from one document.
  std::vector<PLACE> seen;
  for (int k = 0; k < d.pages; ++k)
    if (verified[k]) seen.push_back(places[k]);
  // foreign holds one entry for each verified page, in page order, so j advances only on verified
  // pages. A non-empty entry turns that page into MISPLACED and drops its signer.
  const std::vector<std::string> foreign = ForeignPages(seen);
  for (int k = 0, j = 0; k < d.pages; ++k) {
    if (verified[k] && !foreign[j++].empty()) {
      all[k].verdict = VERDICT::MISPLACED;
      all[k].reason = foreign[j - 1];
      all[k].signer.clear();
    }
    if (all[k].verdict != VERDICT::VERIFIED) d.refused.push_back(all[k]);
  }
  d.each = std::move(all);
  return d;
}

}  // namespace kova
