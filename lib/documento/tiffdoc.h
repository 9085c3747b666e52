// Multi-page TIFF files: read page by page, written page by page as
// CCITT G4.
//
// The single-page reader (image/tiff.h) refuses files of several pages, so
// that a page is never taken alone from a document; these classes read and
// write the whole document. The file lives in memory while it is read or
// written (libtiff seeks back and forth), so memory is the file plus the
// page at hand, whatever the page count.
//
// Messages are the TIFF reader's and writer's: "Erro LeTiff - " and
// "Erro ImpTiff - " with the codec's words.
#pragma once
#include <memory>
#include <string>

#include "image/folha.h"
#include "image/imgbin.h"
#include "image/resolucao.h"

namespace imagorix {

class ARQLE;

class LETIFFDOC {
 public:
  // Reads the file from its current position to its end (a pipe too).
  explicit LETIFFDOC(ARQLE& arq);
  ~LETIFFDOC();
  LETIFFDOC(const LETIFFDOC&) = delete;
  LETIFFDOC& operator=(const LETIFFDOC&) = delete;

  int paginas() const;
  // Page i (0 ... paginas() - 1), in any order, as its kind of page, with
  // its resolution.
  FOLHA pagina(int i);

 private:
  struct IMPL;
  std::unique_ptr<IMPL> p_;
};

class IMPTIFFDOC {
 public:
  // A document of paginas pages (each directory says which page of how many
  // it is). The file is created now, and put in place by fecha().
  IMPTIFFDOC(const std::string& nome, int paginas);
  ~IMPTIFFDOC();
  IMPTIFFDOC(const IMPTIFFDOC&) = delete;
  IMPTIFFDOC& operator=(const IMPTIFFDOC&) = delete;

  // The next page, with its resolution when known.
  void poe(const IMGBIN& img, RESOLUCAO res = {});
  // Writes the file. Without it, no file is left behind.
  void fecha();

 private:
  struct IMPL;
  std::unique_ptr<IMPL> p_;
};

}  // namespace imagorix
