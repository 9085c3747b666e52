// Pages bound to their document. With a key file, each page of a document of
// several pages carries and is covered by its place (page, page count,
// document identifier): removing, adding, reordering or duplicating pages,
// or putting in a page from another document signed with the same key, is
// refused page by page; a page on its own keeps the layout it always had,
// and the numeric mode binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kova.h"
#include "support/files.h"
#include "support/images.h"
#include "test_pages.h"

using imagorix::IMGBIN;
using kova::KEY;
using kova::PLACE;
using kova::VERDICT;

namespace {

KEY key_file() {
  testsupport::Bytes k(32);
  for (int i = 0; i < 32; ++i) k[i] = static_cast<unsigned char>(i * 41 + 9);
  return KEY::FileBytes(k.data(), k.size());
}

struct DOC {
  std::vector<IMGBIN> originals, marked;
};

// A document of n pages, each a different text page, signed as one.
DOC sign(int n, unsigned seed, const KEY& key) {
  DOC d;
  const auto id = kova::NewDocumentId();
  for (int k = 1; k <= n; ++k) {
    d.originals.push_back(pages::Text(60, 240, seed + static_cast<unsigned>(k)));
    kova::SIGNOPTIONS o;
    o.place = PLACE{k, n, id};
    d.marked.push_back(kova::SignPage(d.originals.back(), key, o).page);
  }
  return d;
}

// Each page's verdict and line when the file holds these pages in this
// order, the identifiers compared as a document's verifier compares them.
std::vector<std::string> verify(const std::vector<const IMGBIN*>& file, const KEY& key) {
  const int n = static_cast<int>(file.size());
  std::vector<std::string> out;
  std::vector<PLACE> places;
  for (int k = 1; k <= n; ++k) {
    const kova::VERIFICATION v = kova::VerifyPage(*file[k - 1], key, 0, PLACE{k, n, {}});
    out.push_back(v.verified() ? "" : v.reason);
    places.push_back(v.signed_place);
  }
  const std::vector<std::string> foreign = kova::ForeignPages(places);
  for (int k = 0; k < n; ++k)
    if (out[k].empty()) out[k] = foreign[k];
  return out;
}

}  // namespace

TEST(Document, PagesVerifyOnlyWhereTheyWereSigned) {
  const KEY key = key_file();
  const DOC a = sign(4, 10, key), b = sign(4, 20, key);
  const auto& A = a.marked;
  const std::string moved2 = "Error: signed as page 2 of 4 of its document";
  const std::string moved3 = "Error: signed as page 3 of 4 of its document";
  const std::string foreign = "Error: taken from another document";
  const struct Case {
    const char* what;
    std::vector<const IMGBIN*> file;
    std::vector<std::string> want;  // per page; empty: verified
  } cases[] = {
      {"in order", {&A[0], &A[1], &A[2], &A[3]}, {"", "", "", ""}},
      {"pages 2 and 3 swapped", {&A[0], &A[2], &A[1], &A[3]}, {"", moved3, moved2, ""}},
      {"page 4 removed",
       {&A[0], &A[1], &A[2]},
       {"Error: signed as page 1 of 4 of its document", moved2, moved3}},
      {"page 2 twice",
       {&A[0], &A[1], &A[1], &A[2], &A[3]},
       {"Error: signed as page 1 of 4 of its document", moved2, moved2, moved3,
        "Error: signed as page 4 of 4 of its document"}},
      {"page 3 of another document signed with the same key", {&A[0], &A[1], &b.marked[2], &A[3]},
       {"", "", foreign, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verify(c.file, key), c.want);
  }
  // Verified pages give back their originals.
  for (int k = 0; k < 4; ++k) {
    const kova::VERIFICATION v = kova::VerifyPage(A[k], key, 0, PLACE{k + 1, 4, {}});
    ASSERT_TRUE(v.verified());
    EXPECT_TRUE(v.bound);
    EXPECT_EQ(v.signed_place.page, k + 1);
    EXPECT_TRUE(testsupport::same_pixels(v.page, a.originals[k]));
  }
}

TEST(Document, PagesOnTheirOwnAndDocumentsDoNotStandForEachOther) {
  const KEY key = key_file();
  const DOC a = sign(3, 30, key);
  // A document's page taken out and verified on its own.
  const kova::VERIFICATION alone = kova::VerifyPage(a.marked[1], key);
  EXPECT_EQ(alone.verdict, VERDICT::MISPLACED);
  EXPECT_EQ(alone.reason, "Error: signed as page 2 of 3 of a document, not as a page on its own");
  // A page signed on its own put into a document.
  const IMGBIN single = kova::SignPage(pages::Text(60, 240, 99), key).page;
  const kova::VERIFICATION inside = kova::VerifyPage(single, key, 0, PLACE{2, 3, {}});
  EXPECT_EQ(inside.verdict, VERDICT::MISPLACED);
  EXPECT_EQ(inside.reason, "Error: signed as a page on its own, not as a page of this document");
  EXPECT_TRUE(kova::VerifyPage(single, key).verified());
  // A changed pixel is still a change, not a misplacement.
  IMGBIN changed = a.marked[0];
  changed.set(40, 100, !changed.get(40, 100));
  EXPECT_EQ(kova::VerifyPage(changed, key, 0, PLACE{1, 3, {}}).verdict, VERDICT::MODIFIED);
}

// The numeric mode has no room for a place: a document's pages are marked
// exactly as pages on their own, and verify wherever they stand.
TEST(Document, TheNumericModeBindsNothing) {
  const KEY key = KEY::Number(77);
  const IMGBIN page = pages::Text(60, 240, 5);
  kova::SIGNOPTIONS o;
  o.place = PLACE{2, 5, kova::NewDocumentId()};
  const IMGBIN in_doc = kova::SignPage(page, key, o).page;
  EXPECT_TRUE(testsupport::same_pixels(in_doc, kova::SignPage(page, key).page));
  const kova::VERIFICATION v = kova::VerifyPage(in_doc, key, 0, PLACE{4, 7, {}});
  EXPECT_TRUE(v.verified());
  EXPECT_FALSE(v.bound);
}

TEST(Document, IdentifiersAreDrawnAtRandom) {
  EXPECT_NE(kova::NewDocumentId(), kova::NewDocumentId());
}
