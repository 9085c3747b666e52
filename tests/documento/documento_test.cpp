// Documents of every kind read the one way: single-page files are documents
// of one page, a page shows one bilevel picture or is named with what it
// shows instead, and pages go out into the formats a bilevel page is
// written to, with their resolution where the format has a field for it.
#include "documento/documento.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "image/imgbin.h"
#include "image/jpeg.h"
#include "image/leimp.h"
#include "image/png.h"
#include "image/pnm.h"
#include "image/tiff.h"
#include "image/tipo.h"
#include "support/files.h"
#include "support/images.h"

using namespace imagorix;
using namespace testsupport;

namespace {

const std::string DADOS = TEST_DATA_DIR "/";

TEST(LeDoc, ASinglePageFileIsADocumentOfOnePage) {
  const IMGBIN b = random_words_image(20, 37, 5);
  struct Caso {
    const char* nome;
    RESOLUCAO escrita, lida;
  };
  // BMP and PBM have no resolution; TIFF and PNG keep it (PNG in whole
  // pixels per metre, made whole inches again).
  const Caso casos[] = {
      {"um.bmp", {}, {}}, {"um.pbm", {}, {}}, {"um.tif", {204, 196}, {204, 196}}, {"um.png", {204, 196}, {204, 196}},
      {"sem.png", {}, {}}, {"sem.tif", {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string nome = scratch_path(c.nome);
    IMPDOC w(nome, 1);
    w.poe(b, c.escrita);
    w.fecha();
    for (LEDOC::Modo modo : {LEDOC::MOSTRADA, LEDOC::CONVERTIDA}) {
      LEDOC doc(nome, modo);
      ASSERT_EQ(doc.paginas(), 1);
      const PAGINA p = doc.exige(0);
      expect_same_pixels(p.img, b);
      EXPECT_EQ(p.res, c.lida);
    }
  }
}

TEST(LeDoc, ResolutionOfJpegAndPngFiles) {
  IMGGRY g(6, 9, 200);
  const std::string jpg = scratch_path("fax.jpg"), png = scratch_path("cinza.png");
  ImpJpg(g, jpg, 90, {204, 196});
  ImpPng(g, png, {72, 150});
  for (const auto& [nome, res] : {std::pair{jpg, RESOLUCAO{204, 196}}, std::pair{png, RESOLUCAO{72, 150}}}) {
    SCOPED_TRACE(nome);
    LEDOC doc(nome, LEDOC::CONVERTIDA);
    const PAGINA p = doc.exige(0);
    EXPECT_EQ(p.res, res);
    expect_same_pixels(p.img, IMGBIN(6, 9, 1));
  }
  // Without a resolution the JPEG has libjpeg's default density, no unit.
  const std::string sem = scratch_path("sem.jpg");
  ImpJpg(g, sem, 90);
  LEDOC doc(sem, LEDOC::CONVERTIDA);
  EXPECT_FALSE(doc.pagina(0).res.conhecida());
}

TEST(LeDoc, APageThatIsNotBilevelIsNamed) {
  IMGGRY g(4, 4, 255);
  g(1, 1) = 128;
  const std::string cinza = scratch_path("cinza.pgm");
  imppgmb(g, cinza);
  struct Caso {
    std::string nome;
    int pagina;
    const char* mostra;
    const char* linha;
  };
  const Caso casos[] = {
      {cinza, 0, "imagem em tons de cinza", "Erro LeDoc - Pagina 1 de 1: imagem em tons de cinza \n"},
      // tiffcp's file of a G4 page and an LZW grey one.
      {DADOS + "tiffcp_g4_e_cinza.tif", 1, "imagem em tons de cinza",
       "Erro LeTiff - Pagina 2 de 2: imagem em tons de cinza \n"},
      {DADOS + "kova_page_marked_ffmpeg.jpg", 0, "imagem JPEG, com perdas",
       "Erro LeDoc - Pagina 1 de 1: imagem JPEG, com perdas \n"},
      {DADOS + "kova_page_marked_ffmpeg_anim.png", 0, "varias imagens",
       "Erro LeDoc - Pagina 1 de 1: varias imagens \n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    {
      LEDOC doc(c.nome);
      const PAGINA p = doc.pagina(c.pagina);
      EXPECT_EQ(p.mostra, c.mostra);
      EXPECT_EQ(p.img.nl(), 0);
    }
    const RunResult r = run_in_child([&] {
      LEDOC doc(c.nome);
      doc.exige(c.pagina);
      return 0;
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.linha);
  }
  // Read by the class rules, the grey page is thresholded instead.
  LEDOC doc(cinza, LEDOC::CONVERTIDA);
  const PAGINA p = doc.exige(0);
  IMGBIN esperada(4, 4, 1);
  expect_same_pixels(p.img, esperada);
  LEDOC tif(DADOS + "tiffcp_g4_e_cinza.tif", LEDOC::CONVERTIDA);
  EXPECT_EQ(tif.exige(1).img.nl(), 6);
}

TEST(ImpDoc, RefusalsComeBeforeAnyFile) {
  struct Caso {
    std::string nome;
    int paginas, postas;
    std::string linha;
  };
  const std::string png = scratch_path("tres.png"), tga = scratch_path("pagina.tga"),
                    bmp = scratch_path("falta.bmp");
  const Caso casos[] = {
      {png, 3, 0, "Erro ImpDoc - Formato de uma pagina para um documento de 3 paginas  " + png + "\n"},
      {tga, 1, 0, tga + "  Erro: IMGBIN deve ser impresso em formato BMP ou TXT (MAT) ou PBM\n"},
      {bmp, 1, 0, "Erro ImpDoc - Documento incompleto: 0 de 1 paginas  " + bmp + "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const RunResult r = run_in_child([&] {
      IMPDOC w(c.nome, c.paginas);
      for (int i = 0; i < c.postas; ++i) w.poe(IMGBIN(2, 2, 1));
      w.fecha();
      return 0;
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.linha);
    EXPECT_FALSE(exists(c.nome));
  }
}

// Writers given no resolution write what they wrote before it existed: no
// field for it at all.
TEST(ImpDoc, NoResolutionNoField) {
  const IMGBIN b = random_words_image(9, 13, 6);
  const std::string x = scratch_path("x.png"), y = scratch_path("y.png"), t = scratch_path("y.tif");
  imp(b, x);
  for (const std::string& nome : {y, t}) {
    IMPDOC w(nome, 1);
    w.poe(b);
    w.fecha();
  }
  EXPECT_EQ(read_bytes(x), read_bytes(y));
  TIFF* f = TIFFOpen(t.c_str(), "r");
  ASSERT_NE(f, nullptr);
  float xr = 0;
  EXPECT_EQ(TIFFGetField(f, TIFFTAG_XRESOLUTION, &xr), 0);
  TIFFClose(f);
}

// 40 pages of 4000 x 4000 pixels take 80 MB held together; read one at a
// time, from a TIFF or a PDF, the process stays far below that.
TEST(LeDoc, ManyPagesAreHeldOneAtATime) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer keeps freed pages in its quarantine: the peak says nothing here";
#endif
  constexpr int N = 40, LADO = 4000;
  for (const char* arquivo : {"muitas.tif", "muitas.pdf"}) {
    SCOPED_TRACE(arquivo);
    const std::string nome = scratch_path(arquivo);
    {
      IMPDOC w(nome, N);
      for (int i = 0; i < N; ++i) {
        IMGBIN b(LADO, LADO, 1);
        for (int c = 0; c < LADO; c += 97) b.set(i * 50 % LADO, c, 0);  // a dotted line, a different row a page
        w.poe(b, {300, 300});
      }
      w.fecha();
    }
    const RunResult r = run_in_child([&] {
      cap_memory(48 << 10);
      LEDOC doc(nome);
      long pretos = 0;
      for (int i = 0; i < doc.paginas(); ++i) {
        const PAGINA p = doc.exige(i);
        for (int c = 0; c < LADO; ++c) pretos += !p.img.get(i * 50 % LADO, c);
      }
      std::printf("%d %ld\n", doc.paginas(), pretos);
      std::exit(0);  // through exit, where cap_memory checks the peak
      return 0;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(N) + " " + std::to_string(N * ((LADO + 96) / 97)) + "\n");
  }
}

}  // namespace
