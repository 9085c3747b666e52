// TIFF files: what we write reads back equal (bilevel pages as CCITT G4,
// in strips coded on several threads), the compressions and layouts other
// programs write read as their pages, and files of several pages are
// refused with their count.
#include "image/tiff.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/erro.h"
#include "image/leimp.h"
#include "image/tipo.h"
#include "support/files.h"
#include "support/images.h"
#include "support/threads.h"

using namespace imagorix;
using namespace testsupport;

namespace {

struct Pagina {
  std::uint32_t w, h;
  std::uint16_t bps, spp, foto, compressao;
  std::vector<std::vector<unsigned char>> linhas;  // the file's bytes of each row
  bool ladrilhos = false;
};

// A TIFF written straight through libtiff, one directory per page.
std::string escreve(const std::string& nome, const std::vector<Pagina>& paginas) {
  const std::string p = scratch_path(nome);
  TIFF* t = TIFFOpen(p.c_str(), "w");
  for (const Pagina& g : paginas) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, g.w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, g.h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, g.bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, g.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, g.foto);
    TIFFSetField(t, TIFFTAG_COMPRESSION, g.compressao);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (g.spp == 4) {
      const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (g.foto == PHOTOMETRIC_PALETTE) {
      std::vector<std::uint16_t> r(256), gr(256), b(256);
      for (int i = 0; i < 256; ++i) r[i] = static_cast<std::uint16_t>(i * 257), gr[i] = 0, b[i] = static_cast<std::uint16_t>((255 - i) * 257);
      TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), gr.data(), b.data());
    }
    if (g.ladrilhos) {
      TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
      const std::size_t bpp = g.spp * g.bps / 8;
      std::vector<unsigned char> tile(16 * 16 * bpp);
      for (std::uint32_t y = 0; y < g.h; y += 16)
        for (std::uint32_t x = 0; x < g.w; x += 16) {
          std::fill(tile.begin(), tile.end(), 0);
          for (std::uint32_t r = 0; r < 16 && y + r < g.h; ++r)
            for (std::uint32_t c = 0; c < 16 && x + c < g.w; ++c)
              for (std::size_t k = 0; k < bpp; ++k) tile[(r * 16 + c) * bpp + k] = g.linhas[y + r][(x + c) * bpp + k];
          TIFFWriteTile(t, tile.data(), x, y, 0, 0);
        }
    } else {
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 3u);
      for (std::uint32_t r = 0; r < g.h; ++r) TIFFWriteScanline(t, const_cast<unsigned char*>(g.linhas[r].data()), r, 0);
    }
    TIFFWriteDirectory(t);
  }
  TIFFClose(t);
  return p;
}

// A bilevel pattern as file rows, 1 set where the file means it.
std::vector<std::vector<unsigned char>> bits(int w, int h, bool um_branco, IMGBIN& esperada) {
  esperada.aloca(h, w);
  std::vector<std::vector<unsigned char>> l(h, std::vector<unsigned char>((w + 7) / 8));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const bool branco = (r * 7 + c * 3) % 5 != 0;
      esperada.set(r, c, branco);
      if (branco == um_branco) l[r][c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
    }
  return l;
}

}  // namespace

TEST(Tiff, WhatWeWriteReadsBackEqual) {
  for (auto [nl, nc] : {std::pair{1, 1}, {3, 31}, {5, 33}, {40, 70}}) {
    const IMGBIN b = random_words_image(nl, nc, static_cast<unsigned>(nl + nc));
    for (const char* nome : {"b.tif", "b.tiff"}) {
      const std::string p = scratch_path(nome);
      imp(b, p);
      EXPECT_EQ(TipoImg(p), TIPO_TIFF);
      const FOLHA f = LeTiff(p);
      ASSERT_EQ(f.tipo, FOLHA::BINARIA);
      expect_same_pixels(f.bin, b);
    }
    IMGBIN de_pipe;
    le(de_pipe, pipe_holding(read_bytes(scratch_path("b.tif"))));
    expect_same_pixels(de_pipe, b);
  }
  // Bilevel pages are CCITT G4 with 0 white.
  TIFF* t = TIFFOpen(scratch_path("b.tif").c_str(), "r");
  std::uint16_t comp = 0, foto = 0;
  TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &foto);
  TIFFClose(t);
  EXPECT_EQ(comp, COMPRESSION_CCITTFAX4);
  EXPECT_EQ(foto, PHOTOMETRIC_MINISWHITE);

  IMGGRY g(9, 13);
  IMGCOR c(6, 17);
  for (int l = 0; l < 9; ++l)
    for (int k = 0; k < 13; ++k) g(l, k) = static_cast<BYTE>(l * 31 + k * 7);
  for (int l = 0; l < 6; ++l)
    for (int k = 0; k < 17; ++k) c(l, k) = COR{static_cast<BYTE>(l * 40), static_cast<BYTE>(k * 15), 77};
  imp(g, scratch_path("g.tif"));
  imp(c, scratch_path("c.tif"));
  IMGGRY g2;
  IMGCOR c2;
  le(g2, scratch_path("g.tif"));
  le(c2, scratch_path("c.tif"));
  expect_same_pixels(g2, g);
  expect_same_pixels(c2, c);
}

TEST(Tiff, CompressionsAndLayoutsOfOtherWriters) {
  IMGBIN esperada;
  for (auto comp : {COMPRESSION_NONE, COMPRESSION_PACKBITS, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE,
                    COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4}) {
    for (auto foto : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
      const auto l = bits(45, 11, foto == PHOTOMETRIC_MINISBLACK, esperada);
      const std::string p = escreve("bits.tif", {{45, 11, 1, 1, static_cast<std::uint16_t>(foto), static_cast<std::uint16_t>(comp), l}});
      const FOLHA f = LeTiff(p);
      ASSERT_EQ(f.tipo, FOLHA::BINARIA) << comp;
      expect_same_pixels(f.bin, esperada);
    }
  }
  // 16-bit grey, 1 is white in the file (MINISWHITE inverts).
  {
    std::vector<unsigned char> l(4);
    const std::uint16_t v[2] = {0, 65535};
    std::memcpy(l.data(), v, 4);
    const FOLHA f = LeTiff(escreve("g16.tif", {{2, 1, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, {l}}}));
    ASSERT_EQ(f.tipo, FOLHA::CINZA);
    EXPECT_EQ(f.gry(0, 0), 0);
    EXPECT_EQ(f.gry(0, 1), 255);
  }
  // Palette, RGBA over white, and a tiled RGB picture.
  {
    const FOLHA f = LeTiff(escreve("pal.tif", {{2, 1, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, {{0, 255}}}}));
    ASSERT_EQ(f.tipo, FOLHA::COLORIDA);
    EXPECT_EQ(f.cor(0, 0), (COR{0, 0, 255}));
    EXPECT_EQ(f.cor(0, 1), (COR{255, 0, 0}));
    const FOLHA a = LeTiff(escreve("rgba.tif", {{2, 1, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, {{10, 20, 30, 255, 9, 9, 9, 0}}}}));
    EXPECT_EQ(a.cor(0, 0), (COR{10, 20, 30}));
    EXPECT_EQ(a.cor(0, 1), (COR{255, 255, 255}));
    Pagina ladr{37, 21, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, {}, true};
    IMGCOR esperada_cor(21, 37);
    for (int r = 0; r < 21; ++r) {
      ladr.linhas.emplace_back(37 * 3);
      for (int c = 0; c < 37; ++c) {
        const COR x{static_cast<BYTE>(r * 11), static_cast<BYTE>(c * 6), static_cast<BYTE>(r + c)};
        esperada_cor(r, c) = x;
        ladr.linhas[r][3 * c] = x.r, ladr.linhas[r][3 * c + 1] = x.g, ladr.linhas[r][3 * c + 2] = x.b;
      }
    }
    IMGCOR lida;
    le(lida, escreve("ladrilhos.tif", {ladr}));
    expect_same_pixels(lida, esperada_cor);
  }
}

// Fax pages are decoded straight into the image's words: runs that start
// and end on word boundaries and anywhere else, spanning many words, rows
// all of one colour, widths that end a word and do not, both polarities.
TEST(Tiff, FaxPagesOfLongRunsReadAsWritten) {
  for (int w : {64, 300, 4961}) {
    IMGBIN esperada(12, w, 1);
    for (int r = 0; r < 12; ++r) {
      if (r == 4) continue;  // a white row
      const int a = (r * 37) % w, b = std::min(w, a + 32 * (r % 4) + r * 11);
      for (int c = a; c < b; ++c) esperada.set(r, c, false);
      if (r == 7)
        for (int c = 0; c < w; ++c) esperada.set(r, c, false);  // a black row
      for (int c = 32; c < w; c += 97) esperada.set(r, c, false);
    }
    for (auto comp : {COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4}) {
      for (auto foto : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
        SCOPED_TRACE(std::to_string(w) + " " + std::to_string(comp) + " " + std::to_string(foto));
        const bool um_branco = foto == PHOTOMETRIC_MINISBLACK;
        std::vector<std::vector<unsigned char>> l(12, std::vector<unsigned char>((w + 7) / 8));
        for (int r = 0; r < 12; ++r)
          for (int c = 0; c < w; ++c)
            if (esperada.get(r, c) == um_branco) l[r][c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
        const FOLHA f = LeTiff(escreve("longas.tif", {{static_cast<std::uint32_t>(w), 12, 1, 1,
                                                       static_cast<std::uint16_t>(foto),
                                                       static_cast<std::uint16_t>(comp), l}}));
        ASSERT_EQ(f.tipo, FOLHA::BINARIA);
        expect_same_pixels(f.bin, esperada);
        // The spare bits past the last column are clear.
        for (int r = 0; r < 12; ++r) EXPECT_EQ(f.bin.row(r)[f.bin.wpr() - 1] & ~mascara_final(w), 0u) << r;
      }
    }
  }
}

TEST(TiffDeath, SeveralPagesAndDamagedFilesEndWithOneLine) {
  IMGBIN e;
  const Pagina p{16, 4, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, bits(16, 4, false, e)};
  const std::string tres = escreve("tres.tif", {p, p, p});
  const std::string msg = "Erro LeTiff - Arquivo TIFF com 3 paginas: so se le um arquivo de uma pagina (separe as paginas antes) ";
  EXPECT_EXIT(LeTiff(tres), testing::ExitedWithCode(1), stderr_line(msg));
  EXPECT_EXIT({ IMGBIN b; le(b, tres); }, testing::ExitedWithCode(1), stderr_line(msg));

  const std::string bom = scratch_path("bom.tif");
  IMGGRY g(30, 30, BYTE{100});
  imp(g, bom);
  const Bytes b = read_bytes(bom);
  for (std::size_t corte : {std::size_t{6}, b.size() / 2, b.size() - 20}) {
    const std::string p2 = write_bytes(scratch_path("cortado.tif"), Bytes(b.begin(), b.begin() + static_cast<long>(corte)));
    EXPECT_EXIT(LeTiff(p2), testing::ExitedWithCode(1), "^Erro LeTiff - [^\n]+\n$") << corte;
  }
  EXPECT_EXIT(LeTiff(scratch_path("nao/ha.tif")), testing::ExitedWithCode(1),
              stderr_line("Erro LeTiff - Abertura de  " + scratch_path("nao/ha.tif")));
  EXPECT_EXIT(ImpTiff(IMGBIN(3, -1), scratch_path("neg.tif")), testing::ExitedWithCode(1),
              stderr_line("Erro ImpTiff - Tamanho invalido "));
  EXPECT_FALSE(exists(scratch_path("neg.tif")));
}

namespace {

// The entry of a tag in the first directory of a little-endian TIFF: its
// value field, where a LONG or SHORT that fits is held.
std::size_t campo(const Bytes& b, std::uint16_t tag) {
  std::size_t d = b[4] | b[5] << 8 | b[6] << 16 | std::size_t{b[7]} << 24;
  const int n = b[d] | b[d + 1] << 8;
  for (int i = 0; i < n; ++i) {
    const std::size_t e = d + 2 + 12 * static_cast<std::size_t>(i);
    if ((b[e] | b[e + 1] << 8) == tag) return e + 8;
  }
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

void poe32(Bytes& b, std::size_t k, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[k + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t le32(const Bytes& b, std::size_t k) {
  return b[k] | b[k + 1] << 8 | b[k + 2] << 16 | std::uint32_t{b[k + 3]} << 24;
}

}  // namespace

// A fax page whose coded data is cut short or spoilt is refused with the
// decoder's own report instead of being read with its missing rows white;
// a header claiming more rows than the coded bytes can hold is refused
// before anything is decoded.
TEST(TiffDeath, DamagedFaxPagesAreRefusedNotFilledWithWhite) {
  IMGBIN pagina(300, 200);
  for (int l = 0; l < 300; ++l)
    for (int c = 0; c < 200; ++c) pagina.set(l, c, (l / 7 + c / 5) % 3 != 0);
  const std::string bom = scratch_path("fax.tif");
  ImpTiff(pagina, bom);
  const Bytes b = read_bytes(bom);
  ASSERT_TRUE(same_pixels(LeTiff(bom).bin, pagina));
  const std::size_t contagem = campo(b, TIFFTAG_STRIPBYTECOUNTS), inicio = campo(b, TIFFTAG_STRIPOFFSETS);
  const std::uint32_t bytes = le32(b, contagem);

  Bytes metade = b;
  poe32(metade, contagem, bytes / 2);
  Bytes estragado = b;
  for (std::uint32_t k = bytes / 3; k < bytes / 3 + 16; ++k) estragado[le32(b, inicio) + k] ^= 0x5A;
  Bytes alto = b;
  poe32(alto, campo(b, TIFFTAG_IMAGELENGTH), 8 * bytes + 1);
  poe32(alto, campo(b, TIFFTAG_ROWSPERSTRIP), 8 * bytes + 1);
  for (const auto& [nome, arquivo] : {std::pair{"strip cut in half", metade}, {"codes spoilt", estragado}}) {
    SCOPED_TRACE(nome);
    const std::string p = write_bytes(scratch_path("fax_danificado.tif"), arquivo);
    EXPECT_EXIT(LeTiff(p), testing::ExitedWithCode(1), "^Erro LeTiff - Fax4Decode: [^\n]+\n$");
  }
  EXPECT_EXIT(LeTiff(write_bytes(scratch_path("fax_alto.tif"), alto)), testing::ExitedWithCode(1),
              stderr_line("Erro LeTiff - " + std::to_string(8 * bytes + 1) + " linhas nao cabem em " +
                          std::to_string(bytes) + " bytes de dados CCITT "));
}

namespace {

// A page of random words with a white band across it, so that its strips
// code to very different sizes.
IMGBIN pagina_com_faixa(int nl, int nc, unsigned semente) {
  IMGBIN b = random_words_image(nl, nc, semente);
  for (int r = nl / 4; r < nl / 2; ++r)
    for (int c = 0; c < nc; ++c) b.set(r, c, true);
  return b;
}

// The file's first page as libtiff alone decodes it (its own fill routine).
IMGBIN pela_libtiff(const std::string& p) {
  TIFF* t = TIFFOpen(p.c_str(), "r");
  std::uint32_t w = 0, h = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  IMGBIN b(static_cast<int>(h), static_cast<int>(w));
  std::vector<unsigned char> linha(static_cast<std::size_t>(TIFFScanlineSize(t)));
  for (std::uint32_t r = 0; r < h; ++r) {
    if (TIFFReadScanline(t, linha.data(), r, 0) < 0) ADD_FAILURE() << "row " << r;
    for (std::uint32_t c = 0; c < w; ++c)  // 1 is black in the file
      b.set(static_cast<int>(r), static_cast<int>(c), !(linha[c / 8] & (0x80 >> (c % 8))));
  }
  TIFFClose(t);
  return b;
}

// The line an error ends with, thrown instead; empty when none.
template <class F> std::string linha_de_erro(F f) {
  LANCAERROS lanca;
  try {
    f();
  } catch (const ERRO& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Bilevel pages go in strips of 512 rows, coded on several threads: the
// file is the same whatever their number, libtiff's own decoder reads it,
// and the page reads back equal through one reader or several, as does a
// page of another writer's many small strips. Sizes: two strips exactly at
// the size from which threads are used, a short last strip, a last strip of
// one row, and a page too small for threads.
TEST(Tiff, StripsCodedOnSeveralThreadsMakeOneFile) {
  for (auto [nl, nc] : {std::pair{1024, 1024}, {1100, 1000}, {2049, 640}, {700, 1000}}) {
    SCOPED_TRACE(std::to_string(nl) + "x" + std::to_string(nc));
    const IMGBIN b = pagina_com_faixa(nl, nc, static_cast<unsigned>(nl));
    const std::string um = scratch_path("faixas1.tif"), varios = scratch_path("faixas3.tif");
    {
      THREADS f(1);
      ImpTiff(b, um);
    }
    {
      THREADS f(3);
      ImpTiff(b, varios);
    }
    EXPECT_EQ(read_bytes(um), read_bytes(varios));
    TIFF* t = TIFFOpen(varios.c_str(), "r");
    std::uint32_t rps = 0;
    TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rps);
    EXPECT_EQ(rps, 512u);
    EXPECT_EQ(TIFFNumberOfStrips(t), static_cast<std::uint32_t>((nl + 511) / 512));
    TIFFClose(t);
    expect_same_pixels(pela_libtiff(varios), b);
    for (int n : {1, 2, 3}) {
      THREADS f(n);
      expect_same_pixels(LeTiff(varios).bin, b);
    }
  }
  // Another writer's layout, hundreds of strips of 3 rows, reads the same.
  IMGBIN esperada;
  const auto l = bits(1000, 1100, false, esperada);
  const std::string p = escreve("tres.tif", {{1000, 1100, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, l}});
  for (int n : {1, 3}) {
    THREADS f(n);
    expect_same_pixels(LeTiff(p).bin, esperada);
  }
}

// A damaged strip read by several threads is refused with the very line one
// reader gives, and of two damaged strips the first one's, as one reader
// meets it first.
TEST(Tiff, DamagedStripsAreRefusedAsOneReaderRefusesThem) {
  const IMGBIN b = pagina_com_faixa(1600, 1000, 5);
  const std::string p = scratch_path("faixas.tif");
  ImpTiff(b, p);
  const Bytes bom = read_bytes(p);
  const std::size_t inicios = le32(bom, campo(bom, TIFFTAG_STRIPOFFSETS));
  const std::size_t contagens = le32(bom, campo(bom, TIFFTAG_STRIPBYTECOUNTS));
  const auto estraga = [&](Bytes& x, int faixa) {
    const std::size_t de = le32(bom, inicios + 4 * faixa), n = le32(bom, contagens + 4 * faixa);
    for (std::size_t k = n / 3; k < n / 3 + 16; ++k) x[de + k] ^= 0x5A;
  };
  Bytes ultima = bom, primeira_e_ultima = bom, primeira = bom, cortada = bom;
  estraga(ultima, 3);
  estraga(primeira_e_ultima, 0);
  estraga(primeira_e_ultima, 3);
  estraga(primeira, 0);
  poe32(cortada, contagens + 4 * 2, le32(bom, contagens + 4 * 2) / 2);
  std::string so_primeira;
  for (const auto& [nome, arquivo] : {std::pair{"last strip spoilt", ultima},
                                      {"first strip spoilt", primeira},
                                      {"first and last spoilt", primeira_e_ultima},
                                      {"third cut short", cortada}}) {
    SCOPED_TRACE(nome);
    const std::string q = write_bytes(scratch_path("faixa_danificada.tif"), arquivo);
    std::string uma, varias;
    {
      THREADS f(1);
      uma = linha_de_erro([&] { LeTiff(q); });
    }
    {
      THREADS f(3);
      varias = linha_de_erro([&] { LeTiff(q); });
    }
    EXPECT_EQ(uma.rfind("Erro LeTiff - Fax4Decode: ", 0), 0u) << uma;
    EXPECT_EQ(varias, uma);
    if (std::string(nome) == "first strip spoilt") so_primeira = uma;
    if (std::string(nome) == "first and last spoilt") {
      EXPECT_EQ(uma, so_primeira);
    }
  }
}
