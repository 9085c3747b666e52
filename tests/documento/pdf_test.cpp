// PDF documents of scanned pages: what tiff2pdf, img2pdf and ghostscript
// write reads as its pages (CCITT G3 and G4, JBIG2, Flate, image masks),
// with each page's resolution; a page that is no bilevel image is named;
// pages written back replace the images and keep the rest, text layer
// included; a new PDF shows its pages as ghostscript renders them; damage
// ends with one line; many pages are held one at a time.
#include "documento/pdf.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

#include "base/arquivo.h"
#include "documento/documento.h"
#include "image/pnm.h"
#include "image/tipo.h"
#include "support/files.h"
#include "support/images.h"

using namespace imagorix;
using namespace testsupport;

namespace {

const std::string DADOS = TEST_DATA_DIR "/";

IMGBIN pbm(const std::string& nome) {
  IMGBIN b;
  lepbmb(b, nome);
  return b;
}

struct Esperada {
  const char* pbm;
  RESOLUCAO res;
};

// The fax pages of tiffcp_fax_3pag.tif (tiffdoc_test.cpp) as PDF files
// other programs made of them. ghostscript renders each page of every one
// of these at its resolution as exactly the pixels of its PBM.
struct Caso {
  const char* pdf;
  std::vector<Esperada> paginas;
};
const Caso CASOS[] = {
    // tiff2pdf: the G4 strips as they were, pages sized to 4 decimals.
    {"tiff2pdf_fax_3pag.pdf",
     {{"fax_pag1.pbm", {204, 196}}, {"fax_pag2.pbm", {300, 300}}, {"fax_pag3.pbm", {203.2, 203.2}}}},
    // img2pdf: filters and parameters in arrays; it rounds the third page
    // to whole dots per inch.
    {"img2pdf_fax_3pag.pdf",
     {{"fax_pag1.pbm", {204, 196}}, {"fax_pag2.pbm", {300, 300}}, {"fax_pag3.pbm", {203, 203}}}},
    // ghostscript's copy of tiff2pdf's file with the images made Flate:
    // re-encoded without loss, the same pixels. Its PNG predictor rows, of
    // the default 8 bits a sample, run past the end of the samples.
    {"gs_flate_fax_3pag.pdf",
     {{"fax_pag1.pbm", {204, 196}}, {"fax_pag2.pbm", {300, 300}}, {"fax_pag3.pbm", {203.2, 203.2}}}},
    // img2pdf of a 1-bit PNG without pHYs: Flate, 96 dpi.
    {"img2pdf_png_96dpi.pdf", {{"fax_pag2.pbm", {96, 96}}}},
    // ghostscript from PostScript: an image mask with Decode [1 0] (its 1
    // is ink) under invisible text, the page scaled by a cm of 0.1.
    {"gs_mascara_texto_invisivel.pdf", {{"fax_pag1.pbm", {300, 300}}}},
    // tiff2pdf's first page with its G4 data made a JBIG2 generic region
    // coded MMR (by pikepdf), with a global segments stream.
    {"jbig2_mmr_fax_pag1.pdf", {{"fax_pag1.pbm", {204, 196}}}},
    // G3 strips written by tiffcp: one-dimensional (K 0), then
    // two-dimensional with rows aligned to bytes (K 1, EncodedByteAlign).
    {"g3_1d_2d_fax_pag2.pdf", {{"fax_pag2.pbm", {300, 300}}, {"fax_pag2.pbm", {300, 300}}}},
};

TEST(LePdf, ScannedPagesReadAsShownWithTheirResolution) {
  for (const Caso& c : CASOS) {
    SCOPED_TRACE(c.pdf);
    LEDOC doc(DADOS + c.pdf);
    EXPECT_EQ(doc.tipo(), TIPO_PDF);
    ASSERT_EQ(doc.paginas(), static_cast<int>(c.paginas.size()));
    for (int i = 0; i < doc.paginas(); ++i) {
      SCOPED_TRACE(i);
      const PAGINA p = doc.exige(i);
      expect_same_pixels(p.img, pbm(DADOS + c.paginas[i].pbm));
      EXPECT_NEAR(p.res.x, c.paginas[i].res.x, 1e-3);
      EXPECT_NEAR(p.res.y, c.paginas[i].res.y, 1e-3);
    }
  }
}

// tiff2pdf's fax with each G4 image replaced by its samples (0 black, rows
// to whole bytes), which qpdf's writer compresses with Flate: re-encoded
// without loss, the pages read as the same pixels.
TEST(LePdf, AnImageReencodedWithoutLossReadsTheSame) {
  const std::string flate = scratch_path("flate.pdf");
  {
    QPDF q;
    q.processFile((DADOS + "tiff2pdf_fax_3pag.pdf").c_str());
    int i = 0;
    for (QPDFObjectHandle p : q.getAllPages()) {
      const IMGBIN b = pbm(DADOS + "fax_pag" + std::to_string(++i) + ".pbm");
      std::string amostras;
      for (int l = 0; l < b.nl(); ++l)
        for (int c = 0; c < b.nc(); c += 8) {
          unsigned char x = 0;
          for (int k = 0; k < 8; ++k) x = static_cast<unsigned char>(x << 1 | (c + k < b.nc() && b.get(l, c + k)));
          amostras += static_cast<char>(x);
        }
      QPDFObjectHandle xs = p.getKey("/Resources").getKey("/XObject");
      for (const std::string& k : xs.getKeys()) xs.getKey(k).replaceStreamData(amostras, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    QPDFWriter w(q, flate.c_str());
    w.setCompressStreams(true);
    w.write();
  }
  ASSERT_NE(read_text(flate).find("/FlateDecode"), std::string::npos);
  LEDOC doc(flate);
  ASSERT_EQ(doc.paginas(), 3);
  for (int i = 0; i < 3; ++i) expect_same_pixels(doc.exige(i).img, pbm(DADOS + "fax_pag" + std::to_string(i + 1) + ".pbm"));
}

TEST(LePdf, APageThatIsNotOneBilevelImageIsNamed) {
  struct Recusa {
    const char* pdf;
    const char* mostra;
  };
  const Recusa recusas[] = {
      {"gs_texto_visivel.pdf", "texto vetorial"},      // the scan with its text painted
      {"gs_so_texto.pdf", "texto vetorial"},           // text, no image
      {"gs_duas_imagens.pdf", "2 imagens"},
      {"img2pdf_cinza.pdf", "imagem em tons de cinza"},
      {"img2pdf_cores.pdf", "imagem com paleta de cores"},  // one red, as pnmtopng made it
  };
  for (const Recusa& r : recusas) {
    SCOPED_TRACE(r.pdf);
    LEDOC doc(DADOS + r.pdf);
    ASSERT_EQ(doc.paginas(), 1);
    const PAGINA p = doc.pagina(0);
    EXPECT_EQ(p.mostra, r.mostra);
    EXPECT_EQ(p.img.nl(), 0);
  }
  const RunResult r = run_in_child([] {
    LEDOC doc(DADOS + "img2pdf_cores.pdf");
    doc.exige(0);
    return 0;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Erro LePdf - Pagina 1 de 1: imagem com paleta de cores \n");
}

TEST(LePdf, DamageEndsWithOneLine) {
  // The file cut short, and Flate data spoilt in place.
  for (const char* nome : {"tiff2pdf_fax_3pag_cortado.pdf", "img2pdf_png_danificado.pdf"}) {
    SCOPED_TRACE(nome);
    const RunResult r = run_in_child([&] {
      LEDOC doc(DADOS + nome);
      for (int i = 0; i < doc.paginas(); ++i) doc.pagina(i);
      return 0;
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Erro LePdf - ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// A page changed as kova changes one: a few pixels turned.
IMGBIN mudada(IMGBIN b) {
  for (int k = 0; k < b.nl() && k < b.nc(); k += 3) b.set(k, k, !b.get(k, k));
  return b;
}

std::string texto_pdf(const std::string& pdf) {
  return run_program("/usr/bin/pdftotext", {pdf, "-"}).out;
}

TEST(ImpPdf, ReplacedImagesKeepTheRestOfTheFile) {
  const std::string origem = DADOS + "gs_mascara_texto_invisivel.pdf", saida = scratch_path("assinado.pdf");
  std::vector<PAGINA> lidas;
  {
    LEDOC doc(origem);
    IMPDOC w(saida, doc);
    for (int i = 0; i < doc.paginas(); ++i) {
      lidas.push_back(doc.exige(i));
      w.poe(mudada(lidas.back().img), lidas.back().res);
    }
    w.fecha();
  }
  LEDOC doc(saida);
  ASSERT_EQ(doc.paginas(), 1);
  const PAGINA p = doc.exige(0);
  expect_same_pixels(p.img, mudada(lidas[0].img));
  EXPECT_EQ(p.res, lidas[0].res);

  // The page's box, its text layer and the document's metadata are still
  // there, as qpdf sees them.
  QPDF a, b;
  a.processFile(origem.c_str());
  b.processFile(saida.c_str());
  QPDFObjectHandle pa = a.getAllPages()[0], pb = b.getAllPages()[0];
  EXPECT_EQ(pa.getKey("/MediaBox").unparse(), pb.getKey("/MediaBox").unparse());
  EXPECT_TRUE(b.getRoot().getKey("/Metadata").isStream());
  EXPECT_EQ(a.getTrailer().getKey("/Info").getKey("/Producer").unparse(),
            b.getTrailer().getKey("/Info").getKey("/Producer").unparse());
  const std::string texto = read_text(DADOS + "gs_mascara_texto_invisivel.txt");
  ASSERT_FALSE(texto.empty());
  if (!exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext to read the text layer with";
  EXPECT_EQ(texto_pdf(origem), texto);
  EXPECT_EQ(texto_pdf(saida), texto);
}

// qpdf's AES-256 copy of ghostscript's page (empty user password): read,
// and written back encrypted as it was.
TEST(ImpPdf, AnEncryptedFileStaysEncrypted) {
  const std::string origem = DADOS + "qpdf_aes256_mascara_texto.pdf", saida = scratch_path("cifrado.pdf");
  {
    LEDOC doc(origem);
    IMPDOC w(saida, doc);
    const PAGINA p = doc.exige(0);
    expect_same_pixels(p.img, pbm(DADOS + "fax_pag1.pbm"));
    w.poe(mudada(p.img), p.res);
    w.fecha();
  }
  QPDF q;
  q.processFile(saida.c_str());
  EXPECT_TRUE(q.isEncrypted());
  LEDOC doc(saida);
  expect_same_pixels(doc.exige(0).img, mudada(pbm(DADOS + "fax_pag1.pbm")));
}

TEST(ImpPdf, ASharedImageIsReplacedForEachPageAlone) {
  // img2pdf's fax, whose three pages become one image drawn on each: the
  // first page's replacement must not show on the others.
  const std::string origem = scratch_path("partilhada.pdf"), saida = scratch_path("partilhada_out.pdf");
  {
    QPDF q;
    q.processFile((DADOS + "img2pdf_fax_3pag.pdf").c_str());
    std::vector<QPDFObjectHandle> ps = q.getAllPages();
    QPDFObjectHandle im = ps[0].getKey("/Resources").getKey("/XObject").getKey("/Im0");
    for (auto& p : ps) {
      p.replaceKey("/Resources", p.getKey("/Resources").shallowCopy());
      p.getKey("/Resources").replaceKey("/XObject", p.getKey("/Resources").getKey("/XObject").shallowCopy());
      p.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", im);
    }
    QPDFWriter w(q, origem.c_str());
    w.write();
  }
  const IMGBIN b[] = {random_words_image(70, 90, 1), random_words_image(70, 90, 2), random_words_image(70, 90, 3)};
  {
    LEDOC doc(origem);
    IMPDOC w(saida, doc);
    for (int i = 0; i < 3; ++i) w.poe(b[i]);
    w.fecha();
  }
  LEDOC doc(saida);
  for (int i = 0; i < 3; ++i) expect_same_pixels(doc.exige(i).img, b[i]);
}

TEST(ImpPdf, ANewPdfRoundTripsAndRendersAsItsPages) {
  // TIFF G4 -> PDF -> TIFF: every page and its resolution.
  const std::string pdf = scratch_path("fax.pdf"), tif = scratch_path("fax.tif");
  for (const auto& [de, para] : {std::pair{DADOS + "tiffcp_fax_3pag.tif", pdf}, std::pair{pdf, tif}}) {
    LEDOC doc(de);
    IMPDOC w(para, doc);
    for (int i = 0; i < doc.paginas(); ++i) {
      const PAGINA p = doc.exige(i);
      w.poe(p.img, p.res);
    }
    w.fecha();
  }
  const Esperada fax[] = {{"fax_pag1.pbm", {204, 196}}, {"fax_pag2.pbm", {300, 300}}, {"fax_pag3.pbm", {203.2, 203.2}}};
  for (const std::string& nome : {pdf, tif}) {
    LEDOC doc(nome);
    ASSERT_EQ(doc.paginas(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(nome + " " + std::to_string(i));
      const PAGINA p = doc.exige(i);
      expect_same_pixels(p.img, pbm(DADOS + fax[i].pbm));
      EXPECT_NEAR(p.res.x, fax[i].res.x, 1e-3);
      EXPECT_NEAR(p.res.y, fax[i].res.y, 1e-3);
    }
  }
  // Another program shows the new PDF's pages as the pages were.
  if (!exists("/usr/bin/gs")) GTEST_SKIP() << "no ghostscript to render the PDF with";
  for (int i = 0; i < 2; ++i) {
    const std::string png = scratch_path("gs.pbm");
    const std::string r = i == 0 ? "-r204x196" : "-r300";
    const RunResult g = run_program("/usr/bin/gs", {"-q", "-dSAFER", "-sDEVICE=pbmraw", r,
                                                     "-dFirstPage=" + std::to_string(i + 1),
                                                     "-dLastPage=" + std::to_string(i + 1), "-o", png, pdf});
    ASSERT_EQ(g.status, 0) << g.err;
    expect_same_pixels(pbm(png), pbm(DADOS + fax[i].pbm));
  }
}

TEST(ImpPdf, PagesThatCannotTakeAnImageAreRefused) {
  const std::string saida = scratch_path("recusa.pdf");
  const RunResult r = run_in_child([&] {
    LEDOC doc(DADOS + "gs_duas_imagens.pdf");
    IMPDOC w(saida, doc);
    w.poe(IMGBIN(16, 16, 1));
    w.fecha();
    return 0;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Erro ImpPdf - Pagina 1 de 1: 2 imagens \n");
  EXPECT_FALSE(exists(saida));
}

}  // namespace
