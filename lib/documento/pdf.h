// PDF documents of scanned pages, through qpdf: every page shows one
// bilevel image, read as the page shows it and written back in its place.
//
// Reading. A page reads when its content draws exactly one image XObject
// (directly or inside a form) of one bit per pixel, grey or an image mask,
// stored uncompressed or with the general filters (Flate, LZW, ASCII hex
// and 85, run length), CCITT G3 or G4, or JBIG2; its Decode array and a
// mask's painting are applied, so that what is black on the page is black
// here. Invisible text (the OCR layer a scanner adds) may lie over it.
// Anything else is what the page shows instead, in words: visible text
// ("texto vetorial"), paths ("desenho vetorial"), no image or several
// ("2 imagens"), a grey or colour image, a palette, transparency, an image
// inside the content stream, a compression not decoded here. The
// resolution is the image's pixels against the size the page draws it at
// (a 1700-pixel-wide image drawn 612 points wide is 200 dpi).
//
// The file is read into memory (a pipe too) and parsed by qpdf without
// repair: a damaged file, or any damage qpdf notices while a page is read,
// ends with "Erro LePdf - " and what it says. qpdf repairs many damaged
// files ("qpdf damaged.pdf repaired.pdf").
//
// Writing. A PDF read can be written back with each page's image replaced
// by a new page as CCITT G4, everything else kept as it was: page sizes and
// placement, the text layer, metadata, bookmarks, annotations. Or a new PDF
// is written, one image a page, each page as large as the image at its
// resolution (72 dpi when unknown). Memory holds the file and the pages'
// G4 data, never more than one decoded page.
#pragma once
#include <memory>
#include <string>

#include "documento/pagina.h"
#include "image/imgbin.h"
#include "image/resolucao.h"

namespace imagorix {

class ARQLE;

class LEPDF {
 public:
  // Reads the file from its current position to its end.
  explicit LEPDF(ARQLE& arq);
  ~LEPDF();
  LEPDF(const LEPDF&) = delete;
  LEPDF& operator=(const LEPDF&) = delete;

  int paginas() const;
  // Page i (0 ... paginas() - 1), in any order.
  PAGINA pagina(int i);

 private:
  friend class IMPPDF;
  struct IMPL;
  std::unique_ptr<IMPL> p_;
};

class IMPPDF {
 public:
  // A new PDF of paginas pages.
  IMPPDF(const std::string& nome, int paginas);
  // The PDF origem read, its pages' images replaced by the pages put, in
  // order; origem must outlive the writer.
  IMPPDF(const std::string& nome, LEPDF& origem);
  ~IMPPDF();
  IMPPDF(const IMPPDF&) = delete;
  IMPPDF& operator=(const IMPPDF&) = delete;

  // The next page. A page of the source that does not hold one bilevel
  // image cannot take it: "Erro ImpPdf - Pagina 2 de 5: " and what it shows.
  void poe(const IMGBIN& img, RESOLUCAO res = {});
  // Writes the file once every page is in. Without it, no file is left.
  void fecha();

 private:
  struct IMPL;
  std::unique_ptr<IMPL> p_;
};

}  // namespace imagorix
