// TIFF files held in memory and handled through libtiff, for the TIFF
// reader and writer and for the documents layer (pages of multi-page files,
// CCITT data of PDF images).
//
// libtiff seeks back and forth (the directory may follow the pictures),
// which a pipe cannot, and a writer patches offsets it has written, so the
// whole file lives in memory: reading takes it as its bytes arrive, and
// memory never exceeds the file's own size plus the page being decoded.
// libtiff's messages are caught: an error ends the program with
// "Erro <who> - " and the codec's message.
#pragma once
#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "image/folha.h"
#include "image/resolucao.h"

namespace imagorix {

class ARQLE;

namespace detail {

struct MEMORIA {
  std::vector<unsigned char> b;
  std::uint64_t pos = 0;
};

// A TIFF handle, closed however it is left.
struct TIF {
  TIFF* t = nullptr;
  TIF() = default;
  TIF(const TIF&) = delete;
  TIF& operator=(const TIF&) = delete;
  ~TIF() {
    if (t) TIFFClose(t);
  }
};

// Resets the caught messages and installs the handlers (libtiff's are
// process-wide, as the library is single-threaded).
void prepara_tiff();
// Opens the file in m for reading ("rm") or writing ("w"); null on failure,
// whose message falha_tiff gives.
TIFF* abre_tiff(MEMORIA& m, const char* modo);
// Ends with "Erro <quem> - " and the codec's last message, or padrao.
[[noreturn]] void falha_tiff(const char* quem, const char* padrao);
// The rest of the file into m, refusing one larger than the reader takes.
void carrega_tiff(ARQLE& arq, MEMORIA& m);

// Directories in an open file. inteiro: a chain of directories that breaks
// off (a file cut short) ends the program instead of counting the pages
// before the break.
tdir_t paginas_tiff(TIFF* t, bool inteiro = false);
// Decodes directory i of an open file as a page, with its resolution; the
// page's kind as the single-page reader gives it. Errors "Erro <quem> - ".
FOLHA le_pagina_tiff(TIFF* t, tdir_t i, const char* quem = "LeTiff");
// The kind of page directory i holds, from its fields only.
FOLHA::Tipo tipo_pagina_tiff(TIFF* t, tdir_t i);

// Writes img as one more CCITT G4 directory (0 white in the file) of a file
// open for writing, with its resolution when known. pagina and paginas,
// when paginas > 0, mark it as page pagina of a document of that many.
// The page is cut in strips of a few hundred rows, coded on Fios() threads
// (the file does not depend on how many); uma_faixa: in one strip, for a
// stream that must hold the page whole (a PDF image). Errors
// "Erro <quem> - ".
void escreve_pagina_g4(TIFF* t, const IMGBIN& img, RESOLUCAO res, const char* quem, int pagina = 0, int paginas = 0,
                       bool uma_faixa = false);

}  // namespace detail
}  // namespace imagorix
