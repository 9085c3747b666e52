// The converter on documents: PDF and multi-page TIFF files are told by
// their page count, converted page by page with each page's resolution,
// compared page by page, and a damaged one ends with one line and no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documento/documento.h"
#include "image/imgbin.h"
#include "support/files.h"
#include "support/images.h"

using namespace imagorix;
using namespace testsupport;

namespace {

// TEST_DATA_DIR is a string literal, so it joins "/" at compile time.
const std::string DADOS = TEST_DATA_DIR "/";

RunResult roda(const std::vector<std::string>& args) { return run_program(IMAGORIX_EXE, args); }

TEST(ConversorDocumentos, TypeGivesThePageCount) {
  // Each line is the type code, then the name. A page count is added for PDFs and for TIFFs with
  // more than one page.
  const std::pair<std::string, std::string> casos[] = {
      {"tiff2pdf_fax_3pag.pdf", "73 PDF of 3 pages\n"},
      {"jbig2_mmr_fax_pag1.pdf", "73 PDF of 1 page\n"},
      {"tiffcp_fax_3pag.tif", "72 TIFF of 3 pages\n"},
      {"kova_page_marked_netpbm_g4.tif", "72 TIFF\n"},  // a page alone, as before
  };
  for (const auto& [nome, linha] : casos) {
    const RunResult r = roda({"type", DADOS + nome});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, linha);
  }
}

TEST(ConversorDocumentos, PdfToTiffAndBackPageByPage) {
  const std::string tif = scratch_path("doc.tif"), pdf = scratch_path("doc.pdf");
  // The PDF is converted to TIFF and that TIFF back to PDF; both results are then compared with
  // the reference TIFF.
  ASSERT_EQ(roda({"convert", DADOS + "tiff2pdf_fax_3pag.pdf", tif}).status, 0);
  ASSERT_EQ(roda({"convert", tif, pdf}).status, 0);
  for (const std::string& nome : {tif, pdf}) {
    const RunResult r = roda({"compare", nome, DADOS + "tiffcp_fax_3pag.tif"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "equal: 3 pages\n");
  }
  // The 204 x 196 dpi fax page comes back as 204 x 196 dpi.
  LEDOC doc(pdf);
  // The first page keeps its unequal horizontal and vertical resolution through both conversions.
  EXPECT_EQ(doc.exige(0).res, (RESOLUCAO{204, 196}));
}

TEST(ConversorDocumentos, CompareNamesThePagesThatDiffer) {
  const std::string tif = scratch_path("mudado.tif");
  {
    // The block scope ends the reader and writer before compare opens the file.
    LEDOC doc(DADOS + "tiffcp_fax_3pag.tif");
    IMPDOC w(tif, 3);
    for (int i = 0; i < 3; ++i) {
      PAGINA p = doc.exige(i);
      // Page index 1 is reported below as page 2, while the row and column stay as given to set.
      if (i == 1) p.img.set(5, 7, !p.img.get(5, 7));
      w.poe(p.img, p.res);
    }
    w.fecha();
  }
  // Comparing against a PDF made by another producer still finds only the flipped pixel.
  const RunResult r = roda({"compare", DADOS + "img2pdf_fax_3pag.pdf", tif});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "page 2: differ: 1 of 4697 pixels, the first at row 5, column 7\n");
  const RunResult n = roda({"compare", DADOS + "img2pdf_fax_3pag.pdf", DADOS + "jbig2_mmr_fax_pag1.pdf"});
  EXPECT_EQ(n.status, 1);
  // Documents with different page counts are told apart by count alone.
  EXPECT_EQ(n.out, "differ: 3 pages and 1 page\n");
}

TEST(ConversorDocumentos, RefusalsEndWithOneLineAndNoFile) {
  const std::string saida = scratch_path("saida.tif");
  struct Caso {
    std::vector<std::string> args;
    std::string linha;
  };
  const Caso casos[] = {
      {{"convert", DADOS + "tiff2pdf_fax_3pag_cortado.pdf", saida},
       "Erro LePdf - " + DADOS + "tiff2pdf_fax_3pag_cortado.pdf: can't find startxref \n"},
      {{"convert", DADOS + "tiffcp_fax_3pag_cortado.tif", saida}, ""},
      {{"convert", DADOS + "gs_duas_imagens.pdf", saida}, "Erro LePdf - Pagina 1 de 1: 2 imagens \n"},
      {{"convert", "--threshold", "otsu", DADOS + "tiff2pdf_fax_3pag.pdf", saida},
       "Error: --threshold takes a page, not a document\nRun 'imagorix --help' for usage.\n"},
      {{"convert", DADOS + "tiff2pdf_fax_3pag.pdf", scratch_path("saida.png")},
       "Erro ImpDoc - Formato de uma pagina para um documento de 3 paginas  " + scratch_path("saida.png") + "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.args[1]);
    const RunResult r = roda(c.args);
    EXPECT_EQ(r.status, 1);
    // The truncated TIFF's message is not fixed, so only its prefix and that it is one line are
    // checked.
    if (c.linha.empty()) {
      EXPECT_EQ(r.err.rfind("Erro LeTiff - ", 0), 0u) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    } else {
      EXPECT_EQ(r.err, c.linha);
    }
    // Every refusal must leave no output file of either name behind.
    EXPECT_FALSE(exists(saida));
    EXPECT_FALSE(exists(scratch_path("saida.png")));
  }
}

}  // namespace
