// Multi-page TIFF documents: a fax written by libtiff's tools reads page by
// page with each page's resolution, what we write reads back the same, a
// damaged file ends with one line, and reading many pages holds one at a
// time.
#include "documento/tiffdoc.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "base/arquivo.h"
#include "documento/documento.h"
#include "image/pnm.h"
#include "image/tiff.h"
#include "image/tipo.h"
#include "support/files.h"
#include "support/images.h"

using namespace imagorix;
using namespace testsupport;

namespace {

const std::string DADOS = TEST_DATA_DIR "/";

// The three pages of tiffcp_fax_3pag.tif: netpbm pages made G4 TIFFs by
// ppm2tiff, given their resolutions by tiffset (the third in pixels per
// centimetre) and joined by tiffcp.
struct PaginaFax {
  const char* pbm;
  RESOLUCAO res;
};
const PaginaFax FAX[] = {
    {"fax_pag1.pbm", {204, 196}},
    {"fax_pag2.pbm", {300, 300}},
    {"fax_pag3.pbm", {203.2, 203.2}},
};

IMGBIN pbm(const std::string& nome) {
  IMGBIN b;
  lepbmb(b, DADOS + nome);
  return b;
}

TEST(LeTiffDoc, EveryPageOfAFaxWithItsResolution) {
  ARQLE arq(DADOS + "tiffcp_fax_3pag.tif", "rb", "Abertura ", "buffer");
  LETIFFDOC doc(arq);
  ASSERT_EQ(doc.paginas(), 3);
  // Out of order too: each page is found by its directory.
  for (int i : {2, 0, 1}) {
    SCOPED_TRACE(i);
    const FOLHA f = doc.pagina(i);
    ASSERT_EQ(f.tipo, FOLHA::BINARIA);
    expect_same_pixels(f.bin, pbm(FAX[i].pbm));
    EXPECT_NEAR(f.res.x, FAX[i].res.x, 1e-3);
    EXPECT_NEAR(f.res.y, FAX[i].res.y, 1e-3);
  }
}

TEST(LeTiffDoc, TheSinglePageReaderStillRefusesIt) {
  const RunResult r = run_in_child([] { return LeTiff(DADOS + "tiffcp_fax_3pag.tif"), 0; });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Erro LeTiff - Arquivo TIFF com 3 paginas: so se le um arquivo de uma pagina (separe as paginas antes) \n");
}

TEST(ImpTiffDoc, PagesAndResolutionsReadBackAsWritten) {
  const std::string nome = scratch_path("doc.tif");
  std::vector<IMGBIN> paginas = {random_words_image(31, 45, 1), random_words_image(7, 200, 2),
                                 random_words_image(64, 33, 3)};
  const RESOLUCAO res[] = {{204, 196}, {}, {600, 600}};
  {
    IMPTIFFDOC w(nome, 3);
    for (int i = 0; i < 3; ++i) w.poe(paginas[i], res[i]);
    w.fecha();
  }
  // libtiff itself sees three G4 pages, each numbered in the document.
  TIFF* t = TIFFOpen(nome.c_str(), "r");
  ASSERT_NE(t, nullptr);
  int n = 0;
  do {
    std::uint16_t comp = 0, pag = 0, total = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
    TIFFGetField(t, TIFFTAG_PAGENUMBER, &pag, &total);
    EXPECT_EQ(comp, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(pag, n);
    EXPECT_EQ(total, 3);
    ++n;
  } while (TIFFReadDirectory(t));
  TIFFClose(t);
  EXPECT_EQ(n, 3);

  LEDOC doc(nome);
  ASSERT_EQ(doc.paginas(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PAGINA p = doc.exige(i);
    expect_same_pixels(p.img, paginas[i]);
    EXPECT_EQ(p.res, res[i]);
  }
}

TEST(ImpTiffDoc, AnUnfinishedDocumentLeavesNoFile) {
  const std::string nome = scratch_path("incompleto.tif");
  const RunResult r = run_in_child([&] {
    IMPTIFFDOC w(nome, 3);
    w.poe(random_words_image(8, 8, 4));
    w.fecha();
    return 0;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Erro ImpTiff - Documento incompleto: 1 de 3 paginas  " + nome + "\n");
  EXPECT_FALSE(exists(nome));
}

TEST(LeTiffDoc, ADamagedFileEndsWithOneLine) {
  // The fax cut short inside its second page.
  const RunResult r = run_in_child([] {
    LEDOC doc(DADOS + "tiffcp_fax_3pag_cortado.tif");
    for (int i = 0; i < doc.paginas(); ++i) doc.pagina(i);
    return 0;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Erro LeTiff - ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
