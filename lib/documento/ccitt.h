// CCITT fax data of PDF images, decoded and encoded by libtiff: the raw data
// goes into a TIFF in memory as its one strip, and a page written as a G4
// TIFF in memory gives its strip back.
#pragma once
#include <string>

#include "image/imgbin.h"

namespace imagorix::detail {

// A PDF CCITTFaxDecode filter's parameters.
struct CCITT {
  int k = 0;                      // < 0 G4, 0 G3 one-dimensional, > 0 G3 mixed
  int colunas = 1728, linhas = 0;  // linhas 0: as many as the image has
  bool preto_1 = false;           // BlackIs1
  bool alinhado = false;          // EncodedByteAlign
};

// The nl rows of the data, each pixel 1 where the code says white (as the
// image classes hold white). Damaged data ends with "Erro <quem> - " and
// the codec's words.
IMGBIN decodifica_ccitt(const std::string& dados, const CCITT& p, int nl, const char* quem);

// The page as CCITT G4 data (K -1, BlackIs1 false, EndOfBlock).
std::string codifica_g4(const IMGBIN& img, const char* quem);

}  // namespace imagorix::detail
