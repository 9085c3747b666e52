// kova on whole documents: a multi-page TIFF or a scanned PDF is signed and
// verified page by page as one document, each page bound to its place with
// a key file. Every page comes back with its pixels and resolution, a PDF
// keeps its text layer, any tampering is refused naming the pages, and a
// refusal writes nothing.
//
// The documents are ghostscript's, from a PostScript file of three pages of
// a contract at 288 x 216 points:
//   gs -sDEVICE=tiffg4 -r150 -o gs_contrato_3pag_g4.tif text.ps
//   gs -sDEVICE=tiffg4 -r204x196 -o gs_contrato_3pag_fax.tif text.ps
// and, from the 150 dpi pages as PBM drawn as image masks over the whole
// page under the page's words in invisible text (rendering mode 3):
//   gs -sDEVICE=pdfwrite -o gs_contrato_3pag_camada.pdf scan.ps
// whose text layer pdftotext gives as gs_contrato_3pag_camada.txt.
#include <gtest/gtest.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "documento/documento.h"
#include "image/imgbin.h"
#include "kova_run.h"
#include "support/files.h"
#include "support/images.h"

using imagorix::IMGBIN;
using imagorix::IMPDOC;
using imagorix::LEDOC;
using imagorix::PAGINA;
using testsupport::exists;
using testsupport::scratch_path;

namespace {

const std::string DATA = TEST_DATA_DIR "/";
const std::string TIF = DATA + "gs_contrato_3pag_g4.tif", FAX = DATA + "gs_contrato_3pag_fax.tif",
                  PDF = DATA + "gs_contrato_3pag_camada.pdf";
const std::string VERIFIED = "AW VERIFIED: authentication watermark verified\n";

std::string key() {
  testsupport::Bytes k(32);
  for (int i = 0; i < 32; ++i) k[i] = static_cast<unsigned char>(i * 61 + 5);
  return std::string("@").append(testsupport::write_bytes(scratch_path("doc.key"), k));
}

std::vector<PAGINA> pages(const std::string& name) {
  LEDOC doc(name);
  std::vector<PAGINA> v;
  for (int i = 0; i < doc.paginas(); ++i) v.push_back(doc.exige(i));
  return v;
}

// A document of the given pages, in this order, written with the library.
std::string document(const std::string& name, const std::vector<const PAGINA*>& order) {
  const std::string p = scratch_path(name);
  IMPDOC w(p, static_cast<int>(order.size()));
  for (const PAGINA* g : order) w.poe(g->img, g->res);
  w.fecha();
  return p;
}

std::string sign(const std::string& in, const std::string& out, const std::string& k) {
  const KovaResult r = run_kova({"s", in, k, out});
  EXPECT_EQ(r.status, 0) << r.err;
  return out;
}

// Runs pdftotext on a PDF, when it is there.
std::string pdf_text(const std::string& pdf) {
  const std::string out = scratch_path("texto.txt");
  std::remove(out.c_str());
  if (std::system(("/usr/bin/pdftotext '" + pdf + "' '" + out + "'").c_str()) != 0) return "";
  return testsupport::read_text(out);
}

void expect_same_document(const std::string& a, const std::string& b) {
  const std::vector<PAGINA> x = pages(a), y = pages(b);
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_TRUE(testsupport::same_pixels(x[i].img, y[i].img)) << "page " << i + 1;
    EXPECT_EQ(x[i].res, y[i].res) << "page " << i + 1;
  }
}

}  // namespace

// Each document, and a TIFF signed into a PDF and restored into a TIFF:
// signed, verified, restored to the same pixels and resolution on every
// page; the search goes page by page.
TEST(Documents, EveryPageComesBackWithItsPixelsAndResolution) {
  const std::string k = key();
  const struct Case {
    std::string in, signed_name, restored;
  } cases[] = {
      {TIF, "signed.tif", "back.tif"},
      {FAX, "signed_fax.tif", "back_fax.tif"},
      {PDF, "signed.pdf", "back.pdf"},
      {TIF, "signed_from_tif.pdf", "back_from_pdf.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signed_name);
    const std::string marked = scratch_path(c.signed_name), back = scratch_path(c.restored);
    const KovaResult s = run_kova({"s", c.in, k, marked});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out.find("Page 1 of 3\n"), 0u);
    EXPECT_NE(s.out.find("\nPage 3 of 3\n"), std::string::npos);
    const KovaResult v = run_kova({"v", k, marked, back});
    ASSERT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out, VERIFIED);
    expect_same_document(c.in, back);
  }
  // The fax keeps its 204 x 196 dpi through signing and restoring.
  EXPECT_EQ(pages(scratch_path("back_fax.tif"))[0].res, (imagorix::RESOLUCAO{204, 196}));
}

// Signing replaces the PDF's images and keeps everything else: the text
// layer reads the same before and after.
TEST(Documents, APdfKeepsItsTextLayer) {
  const std::string marked = sign(PDF, scratch_path("camada.pdf"), key());
  // What each page draws, its text among it, and the fonts it draws with,
  // read through qpdf: the same after signing.
  const auto layer = [](const std::string& pdf) {
    QPDF q;
    q.processFile(pdf.c_str());
    std::vector<std::string> l;
    for (QPDFObjectHandle p : q.getAllPages()) {
      Pl_Buffer b("contents");
      QPDFPageObjectHelper(p).pipeContents(&b);
      const auto buf = b.getBufferSharedPointer();
      l.emplace_back(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
      QPDFObjectHandle fonts = p.getKey("/Resources").getKey("/Font");
      for (const std::string& f : fonts.getKeys())
        l.push_back(f + " " + fonts.getKey(f).getKey("/BaseFont").unparse() + " " +
                    fonts.getKey(f).getKey("/Subtype").unparse());
    }
    return l;
  };
  const std::vector<std::string> before = layer(PDF);
  ASSERT_TRUE(before.size() > 3 && before[0].find("BT") != std::string::npos) << "a text layer to keep";
  EXPECT_EQ(layer(marked), before);
  // Its words as a reader of PDF gives them, when one is installed.
  const std::string want = testsupport::read_text(DATA + "gs_contrato_3pag_camada.txt");
  ASSERT_NE(want.find("Contract of sale, page 2"), std::string::npos);
  if (!exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext to read the text layer with";
  EXPECT_EQ(pdf_text(PDF), want);
  EXPECT_EQ(pdf_text(marked), want);
}

// Every tampering is refused in one line naming the pages, and the restored
// document is not written.
TEST(Documents, TamperingIsRefusedNamingThePages) {
  const std::string k = key();
  const std::string signed_tif = sign(TIF, scratch_path("t_signed.tif"), k);
  const std::string other = sign(TIF, scratch_path("t_other.tif"), k);  // another document, the same key
  const std::vector<PAGINA> a = pages(signed_tif), b = pages(other);
  PAGINA changed = a[1];
  changed.img.set(100, 200, !changed.img.get(100, 200));
  const std::string moved = "Error: signed as page ";
  const struct Case {
    const char* what;
    std::function<std::string()> file;
    std::string err;
  } cases[] = {
      {"a pixel on page 2", [&] { return document("t1.tif", {&a[0], &changed, &a[2]}); },
       // The pixel at row 100, column 200 lies in the region of rows
       // 0-127 and columns 128-255.
       "page 2 of 3: AW FAILED: image was modified or a wrong key was used (changed: rows 0-127, columns 128-255)"},
      {"page 3 removed", [&] { return document("t2.tif", {&a[0], &a[1]}); },
       "page 1 of 2: " + moved + "1 of 3 of its document; page 2 of 2: " + moved + "2 of 3 of its document"},
      {"pages 1 and 3 swapped", [&] { return document("t3.tif", {&a[2], &a[1], &a[0]}); },
       "page 1 of 3: " + moved + "3 of 3 of its document; page 3 of 3: " + moved + "1 of 3 of its document"},
      {"page 2 from another document", [&] { return document("t4.tif", {&a[0], &b[1], &a[2]}); },
       "page 2 of 3: Error: taken from another document"},
      {"a page appended",
       [&] { return document("t5.tif", {&a[0], &a[1], &a[2], &b[2]}); },
       "page 1 of 4: " + moved + "1 of 3 of its document; page 2 of 4: " + moved +
           "2 of 3 of its document; page 3 of 4: " + moved + "3 of 3 of its document; page 4 of 4: " + moved +
           "3 of 3 of its document"},
      {"one page on its own", [&] { return document("t6.tif", {&a[1]}); },
       "Error: signed as page 2 of 3 of a document, not as a page on its own"},
      {"a damaged TIFF", [&] { return DATA + "tiffcp_fax_3pag_cortado.tif"; }, ""},
      {"a damaged PDF", [&] { return DATA + "tiff2pdf_fax_3pag_cortado.pdf"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string back = scratch_path("t_back.tif");
    std::remove(back.c_str());
    const KovaResult r = run_kova({"v", k, c.file(), back});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err + " \n");
    }
    // One line, whatever it says.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_FALSE(exists(back));
  }
}

// A damaged document is not signed: one line naming what is wrong, and no
// file written.
TEST(Documents, ADamagedDocumentIsNotSigned) {
  const std::string k = key();
  const struct {
    std::string file, ext, err;
  } cases[] = {
      {"tiffcp_fax_3pag_cortado.tif", "tif",
       "Erro LeTiff - TIFFAdvanceDirectory: memoria: Error fetching directory count"},
      {"tiff2pdf_fax_3pag_cortado.pdf", "pdf",
       "Erro LePdf - " + DATA + "tiff2pdf_fax_3pag_cortado.pdf: can't find startxref"},
      {"img2pdf_png_danificado.pdf", "pdf", "Erro LePdf - Pagina 1 de 1: dados da imagem danificados"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = scratch_path("damaged_signed." + c.ext);
    std::remove(out.c_str());
    const KovaResult r = run_kova({"s", DATA + c.file, k, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err + " \n");
    EXPECT_FALSE(exists(out));
  }
}

// The PDF's images re-encoded without loss (G4 samples written again as
// Flate by qpdf): the pages are the same pixels and still verify.
TEST(Documents, AnImageReencodedWithoutLossStillVerifies) {
  const std::string k = key();
  const std::string marked = sign(PDF, scratch_path("re_signed.pdf"), k);
  const std::vector<PAGINA> signed_pages = pages(marked);
  const std::string flate = scratch_path("re_flate.pdf");
  {
    QPDF q;
    q.processFile(marked.c_str());
    std::size_t i = 0;
    for (QPDFObjectHandle p : q.getAllPages()) {
      const IMGBIN& b = signed_pages[i++].img;
      // Image mask samples as the G4 data decodes (0 is ink), rows to whole
      // bytes.
      std::string samples;
      for (int l = 0; l < b.nl(); ++l)
        for (int c = 0; c < b.nc(); c += 8) {
          unsigned char x = 0;
          for (int j = 0; j < 8; ++j) x = static_cast<unsigned char>(x << 1 | (c + j >= b.nc() || b.get(l, c + j)));
          samples += static_cast<char>(x);
        }
      QPDFObjectHandle xs = p.getKey("/Resources").getKey("/XObject");
      for (const std::string& name : xs.getKeys()) {
        xs.getKey(name).replaceStreamData(samples, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
      }
    }
    QPDFWriter w(q, flate.c_str());
    w.setCompressStreams(true);
    w.write();
  }
  ASSERT_NE(testsupport::read_text(flate).find("/FlateDecode"), std::string::npos);
  const KovaResult v = run_kova({"v", k, flate, scratch_path("re_back.pdf")});
  EXPECT_EQ(v.status, 0) << v.err;
  expect_same_document(PDF, scratch_path("re_back.pdf"));
}

// The numeric mode cannot bind pages: each page of a document is marked as
// a page on its own, and verifies wherever it stands.
TEST(Documents, TheNumericModeMarksPagesOnTheirOwn) {
  const std::string marked = sign(TIF, scratch_path("n_signed.tif"), "4242");
  const std::vector<PAGINA> a = pages(marked);
  const std::string swapped = document("n_swapped.tif", {&a[2], &a[1], &a[0]});
  const KovaResult v = run_kova({"v", "4242", swapped, scratch_path("n_back.tif")});
  EXPECT_EQ(v.status, 0) << v.err;
  // Each marked page is the single page signed alone.
  const std::string one = document("n_one.bmp", {&pages(TIF)[1]});
  const std::string one_marked = sign(one, scratch_path("n_one_marked.bmp"), "4242");
  EXPECT_TRUE(testsupport::same_pixels(pages(one_marked)[0].img, a[1].img));
}
