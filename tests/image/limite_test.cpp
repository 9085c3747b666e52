// Compressed files that claim, or unpack into, far more than their bytes:
// each ends with one line and exit status 1 in bounded memory, and a real
// picture within the bound still reads. The bound on what a compressed
// picture may unpack into reaches PNG, TIFF and JPEG alike.
#include "image/limite.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/img.h"
#include "image/imgbin.h"
#include "image/jpeg.h"
#include "image/leimp.h"
#include "image/png.h"
#include "image/tiff.h"
#include "support/files.h"

using namespace imagorix;
using namespace testsupport;

namespace {

// What the bombs may hold at most while they are refused.
constexpr long CAP_KB = 300 << 10;

void put_be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(Bytes& b, const char* tipo, const Bytes& d) {
  put_be32(b, static_cast<std::uint32_t>(d.size()));
  Bytes td(tipo, tipo + 4);
  td.insert(td.end(), d.begin(), d.end());
  b.insert(b.end(), td.begin(), td.end());
  put_be32(b, static_cast<std::uint32_t>(crc32(0, td.data(), static_cast<uInt>(td.size()))));
}

// A PNG with this header and zlib data of `zeros` zero bytes: rows of
// zeros for as many rows as that holds.
Bytes png(std::uint32_t w, std::uint32_t h, int prof, int tipo, std::size_t zeros) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  put_be32(ihdr, w);
  put_be32(ihdr, h);
  ihdr.insert(ihdr.end(), {static_cast<unsigned char>(prof), static_cast<unsigned char>(tipo), 0, 0, 0});
  chunk(b, "IHDR", ihdr);
  const Bytes cru(zeros, 0);
  uLongf n = compressBound(static_cast<uLong>(cru.size()));
  Bytes z(n);
  compress(z.data(), &n, cru.data(), static_cast<uLong>(cru.size()));
  z.resize(n);
  chunk(b, "IDAT", z);
  chunk(b, "IEND", {});
  return b;
}

// A TIFF header written by libtiff for a picture of this size, with one
// strip of a few rows of data.
std::string escreve_tiff(const std::string& nome, std::uint32_t w, std::uint32_t h, std::uint16_t bps, std::uint16_t spp,
                 std::uint16_t foto, std::uint16_t comp) {
  const std::string p = scratch_path(nome);
  TIFF* t = TIFFOpen(p.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, foto);
  TIFFSetField(t, TIFFTAG_COMPRESSION, comp);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  std::vector<unsigned char> linha(static_cast<std::size_t>(w) * spp * (bps / 8 ? bps / 8 : 1), 0);
  for (std::uint32_t r = 0; r < 4; ++r) TIFFWriteScanline(t, linha.data(), r, 0);
  TIFFClose(t);
  return p;
}

struct Bomba {
  const char* nome;
  std::function<void()> le;
  std::string msg;  // the whole line, or a prefix ending in "..."
};

void espera(const Bomba& k) {
  SCOPED_TRACE(k.nome);
  if (k.msg.ends_with("...")) {
    std::string prefixo = stderr_line(k.msg.substr(0, k.msg.size() - 3));
    prefixo.resize(prefixo.size() - 2);  // without "\n$": a line that goes on
    EXPECT_EXIT((cap_memory(CAP_KB), k.le()), testing::ExitedWithCode(1), prefixo + "[^\n]*\n$");
  } else {
    EXPECT_EXIT((cap_memory(CAP_KB), k.le()), testing::ExitedWithCode(1), stderr_line(k.msg));
  }
}

}  // namespace

TEST(LimiteDeath, CompressedBombsEndWithOneLineInBoundedMemory) {
  const std::string cinza = write_bytes(scratch_path("bomba_cinza.png"), png(46000, 46000, 8, 0, 46001 * 40));
  const std::string rgba = write_bytes(scratch_path("bomba_rgba.png"), png(20000, 20000, 8, 6, 80001 * 40));
  // Within the bound, but with rows for a few lines only: storage is taken
  // as rows arrive, so the claim costs nothing.
  const std::string curta = write_bytes(scratch_path("curta.png"), png(16000, 16000, 8, 0, 16001 * 40));
  // A palette-of-suggestions chunk claiming 2^31 - 1 bytes in a 51-byte file.
  Bytes splt = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  {
    Bytes ihdr;
    put_be32(ihdr, 1);
    put_be32(ihdr, 1);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    chunk(splt, "IHDR", ihdr);
    put_be32(splt, 0x7FFFFFFF);
    splt.insert(splt.end(), {'s', 'P', 'L', 'T', 'n', 0, 8, 0, 0, 0, 0});
  }
  const std::string splt_p = write_bytes(scratch_path("splt.png"), splt);
  const std::string tcinza = escreve_tiff("bomba_cinza.tif", 30000, 30000, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
  const std::string trgb = escreve_tiff("bomba_rgb.tif", 12000, 12000, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
  const std::string t16 = escreve_tiff("curta16.tif", 10000, 10000, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
  // A text matrix of twelve bytes and a hole: the holes read as NUL bytes,
  // which no number is made of.
  const std::string esparsa = scratch_path("esparsa.txt");
  write_text(esparsa, "46340 46340\n");
  ASSERT_EQ(truncate(esparsa.c_str(), 2LL * 46340 * 46340), 0);

  const Bomba bombas[] = {
      {"2.1 G grey pixels", [&] { LePng(cinza); },
       "Erro LePng - Imagem grande demais: 46000 x 46000 pixels ocupariam 2018 MB, acima do limite de 256 MB "},
      {"400 M RGBA pixels", [&] { LePng(rgba); },
       "Erro LePng - Imagem grande demais: 20000 x 20000 pixels ocupariam 1144 MB, acima do limite de 256 MB "},
      {"rows that never come", [&] { LePng(curta); }, "Erro LePng - Not enough image data "},
      {"a 2 GB chunk", [&] { LePng(splt_p); }, "Erro LePng - Read Error "},
      {"900 M grey TIFF pixels", [&] { LeTiff(tcinza); },
       "Erro LeTiff - Imagem grande demais: 30000 x 30000 pixels ocupariam 858 MB, acima do limite de 256 MB "},
      {"144 M RGB TIFF pixels", [&] { LeTiff(trgb); },
       "Erro LeTiff - Imagem grande demais: 12000 x 12000 pixels ocupariam 412 MB, acima do limite de 256 MB "},
      {"16-bit rows that never come", [&] { LeTiff(t16); }, "Erro LeTiff - ..."},
      {"a sparse text matrix, grey", [&] { IMGGRY g; le(g, esparsa); }, "LeNum(BYTE) "},
      {"a sparse text matrix, binary", [&] { IMGBIN b; le(b, esparsa); }, "LeNum(bool) "},
  };
  for (const Bomba& k : bombas) espera(k);
}

// The bound is the program's to set: below a picture's size every
// compressed format refuses it with the same words, and a bilevel page,
// eight times smaller than a grey one, still reads.
TEST(LimiteDeath, TheBoundIsOneForEveryCompressedFormat) {
  IMGGRY g(1500, 1500);
  for (int l = 0; l < g.nl(); ++l)
    for (int c = 0; c < g.nc(); ++c) g(l, c) = static_cast<BYTE>((l ^ c) & 0xFF);
  const std::string p = scratch_path("limite.png"), t = scratch_path("limite.tif"), j = scratch_path("limite.jpg");
  ImpPng(g, p);
  ImpTiff(g, t);
  ImpJpg(g, j, 90);
  const IMGBIN b(g);
  const std::string bp = scratch_path("limite_bin.png"), bt = scratch_path("limite_bin.tif");
  ImpPng(b, bp);
  ImpTiff(b, bt);
  const std::string recusa = " - Imagem grande demais: 1500 x 1500 pixels ocupariam 2 MB, acima do limite de 1 MB ";
  EXPECT_EQ(LimiteDescompressao(), LIMITE_DESCOMPRESSAO_PADRAO);
  const auto com_limite = [](const std::function<void()>& f) {
    return [f] {
      LimiteDescompressao(std::size_t{1} << 20);
      f();
    };
  };
  EXPECT_EXIT(com_limite([&] { LePng(p); })(), testing::ExitedWithCode(1), stderr_line("Erro LePng" + recusa));
  EXPECT_EXIT(com_limite([&] { LeTiff(t); })(), testing::ExitedWithCode(1), stderr_line("Erro LeTiff" + recusa));
  EXPECT_EXIT(com_limite([&] { IMGGRY x; LeJpg(x, j); })(), testing::ExitedWithCode(1),
              stderr_line("Erro LeJpg" + recusa));
  LimiteDescompressao(std::size_t{1} << 20);
  EXPECT_TRUE(LePng(bp).bin.nl() == 1500);
  EXPECT_TRUE(LeTiff(bt).bin.nl() == 1500);
  LimiteDescompressao(LIMITE_DESCOMPRESSAO_PADRAO);
  EXPECT_EQ(LePng(p).gry.nl(), 1500);
}
