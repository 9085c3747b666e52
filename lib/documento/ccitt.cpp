// CCITT fax data through libtiff's codec, in memory.
#include "documento/ccitt.h"

#include <cstdint>
#include <vector>

#include "base/erro.h"
#include "image/tiffmem.h"

namespace imagorix::detail {

// The data make a round trip through an in-memory TIFF. The raw bytes become strip 0 of a one-page
// file whose tags come from p, and that file is then decoded by le_pagina_tiff. k < 0 selects G4,
// k = 0 one-dimensional G3, and k > 0 two-dimensional G3; byte alignment maps to FILLBITS, for G3
// only.
IMGBIN decodifica_ccitt(const std::string& dados, const CCITT& p, int nl, const char* quem) {
  if (p.colunas < 1 || nl < 1) erro(std::string("Erro ") + quem + " - CCITT de tamanho invalido");
  if (p.k < 0 && p.alinhado) erro(std::string("Erro ") + quem + " - CCITT G4 alinhado a bytes nao suportado");
  MEMORIA m;
  prepara_tiff();
  {
    TIF t;
    t.t = abre_tiff(m, "w");
    if (!t.t) falha_tiff(quem, "Leitura CCITT");
    TIFFSetField(t.t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.colunas));
    TIFFSetField(t.t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(nl));
    TIFFSetField(t.t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t.t, TIFFTAG_SAMPLESPERPIXEL, 1);
    // The codec's 1 is black: in a file where 0 is white, the reader turns
    // it into the classes' 1 for white.
    TIFFSetField(t.t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t.t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    // One strip holds the whole page, so the raw data can be written as strip 0.
    TIFFSetField(t.t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(nl));
    if (p.k < 0) {
      TIFFSetField(t.t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    } else {
      TIFFSetField(t.t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
      std::uint32_t opcoes = p.k > 0 ? GROUP3OPT_2DENCODING : 0;
      if (p.alinhado) opcoes |= GROUP3OPT_FILLBITS;
      TIFFSetField(t.t, TIFFTAG_GROUP3OPTIONS, opcoes);
    }
    std::vector<unsigned char> b(dados.begin(), dados.end());
    if (TIFFWriteRawStrip(t.t, 0, b.data(), static_cast<tmsize_t>(b.size())) < 0 || !TIFFWriteDirectory(t.t))
      falha_tiff(quem, "Leitura CCITT");
  }
  // The read starts from the beginning of the bytes just written.
  m.pos = 0;
  TIF t;
  // In libtiff's mode string, "m" turns off memory-mapping of the file.
  t.t = abre_tiff(m, "rm");
  if (!t.t) falha_tiff(quem, "Leitura CCITT");
  FOLHA f = le_pagina_tiff(t.t, 0, quem);
  return std::move(f.bin);
}

// The image is written as a G4 page into memory, the file is reopened, and the raw bytes of strip
// 0 are returned: the coded data without any TIFF header or tags.
std::string codifica_g4(const IMGBIN& img, const char* quem) {
  MEMORIA m;
  prepara_tiff();
  {
    TIF t;
    t.t = abre_tiff(m, "w");
    if (!t.t) falha_tiff(quem, "Escrita CCITT");
    escreve_pagina_g4(t.t, img, {}, quem, 0, 0, true);
  }
  m.pos = 0;
  TIF t;
  t.t = abre_tiff(m, "rm");
  if (!t.t) falha_tiff(quem, "Escrita CCITT");
  const std::uint64_t n = TIFFGetStrileByteCount(t.t, 0);
  std::string s(static_cast<std::size_t>(n), '\0');
  // A short read counts as failure, so the returned string always holds the strip's full byte
  // count.
  if (TIFFReadRawStrip(t.t, 0, s.data(), static_cast<tmsize_t>(n)) != static_cast<tmsize_t>(n))
    falha_tiff(quem, "Escrita CCITT");
  return s;
}

}  // namespace imagorix::detail
