// Documents: files of pages, read and written one page at a time, each
// page a bilevel picture with its resolution.
//
// Every file a page is read from is a document: a multi-page TIFF or a PDF
// of scanned pages (documento/pdf.h) holds its pages, and a single-page file (BMP, PBM, PNG, a TIFF of one page, ...) is
// a document of one page, so one way of reading serves every input. Memory
// holds the file (for TIFF, which is read whole) and the page at hand,
// whatever the page count.
//
// A page is read in one of two ways:
//   MOSTRADA    only a page that shows one picture of pure black and pure
//               white pixels, exactly as a person sees it; any other page
//               comes with what it shows instead, in words (mostra), and
//               no pixels. For pages whose every pixel must be the one
//               shown (signing, verifying).
//   CONVERTIDA  any page, grey and colour ones thresholded by the class
//               rules (image/leimp.h), as le reads a bilevel page; a PDF's
//               pages are read as shown either way.
//
// Writing: IMPDOC writes pages one at a time into a multi-page CCITT G4
// TIFF (.tif, .tiff), a PDF (.pdf: a new one, or the source PDF with its
// pages' images replaced), or into any single-page format a bilevel page is
// written to (.bmp, .pbm, .png, .txt: one page only). The resolution goes
// into the formats that have a field for it (TIFF, PNG).
//
// Messages: a page asked for with exige() that is not bilevel ends with
// "Erro <reader> - Pagina 3 de 12: " and what it shows, <reader> being
// LeTiff for TIFF files, LePdf for PDF and LeDoc for the others. Damaged files end with the
// format's own reader message; a writer ends with its own.
#pragma once
#include <memory>
#include <string>

#include "documento/pagina.h"
#include "image/imgbin.h"
#include "image/mostrada.h"
#include "image/resolucao.h"

namespace imagorix {

class ARQLE;

class LEDOC {
 public:
  friend class IMPDOC;
  enum Modo { MOSTRADA, CONVERTIDA };

  // Opens nome and finds its type from its contents; a file of no known
  // type, or one no page is read from, ends the program as le does.
  explicit LEDOC(const std::string& nome, Modo modo = MOSTRADA);
  // The same on a file opened as TipoImg takes it (ARQLE::VOLTA) and not
  // read from yet; it must outlive the reader.
  explicit LEDOC(ARQLE& arq, Modo modo = MOSTRADA);
  ~LEDOC();
  LEDOC(const LEDOC&) = delete;
  LEDOC& operator=(const LEDOC&) = delete;

  int tipo() const;  // the code TipoImg gave
  int paginas() const;
  // Page i, from 0 to paginas() - 1. The pages of a TIFF are read in any
  // order; a single-page file is read when its page is asked for (a pipe
  // only once).
  PAGINA pagina(int i);
  // The same, but a page that is not bilevel ends the program with a line
  // naming it and what it shows.
  PAGINA exige(int i);

 private:
  struct IMPL;
  std::unique_ptr<IMPL> p_;
};

class IMPDOC {
 public:
  // A document of paginas pages into nome, in the format its suffix names
  // (see image/tipo.h). A format of one page refuses a document of more,
  // and a suffix no bilevel page is written to is refused as imp refuses
  // it, both before anything is written.
  IMPDOC(const std::string& nome, int paginas);
  // A document of origem's pages: into a PDF when origem is one, origem's
  // file with each page's image replaced by the page put, everything else
  // kept (its text layer, say); otherwise as above. origem must outlive the
  // writer.
  IMPDOC(const std::string& nome, LEDOC& origem);
  ~IMPDOC();
  IMPDOC(const IMPDOC&) = delete;
  IMPDOC& operator=(const IMPDOC&) = delete;

  // The next page, with its resolution when known.
  void poe(const IMGBIN& img, RESOLUCAO res = {});
  // Puts the file in place once every page is in: "Erro ImpDoc -
  // Documento incompleto: ..." when fewer were put. Without it, no file is
  // left behind.
  void fecha();

 private:
  struct IMPL;
  std::unique_ptr<IMPL> p_;
};

// What MOSTRA value m stands for, in the words of the page messages
// ("imagem em tons de cinza"); empty for a bilevel page.
std::string DescreveMostra(MOSTRA m);

}  // namespace imagorix
