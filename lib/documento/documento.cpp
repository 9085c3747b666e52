// Documents read and written page by page: a table of the readers of each
// kind of file, and of the writers of each kind of document.
#include "documento/documento.h"

#include <optional>

#include "base/arquivo.h"
#include "base/erro.h"
#include "documento/pdf.h"
#include "documento/tiffdoc.h"
#include "image/classe.h"
#include "image/jpeg.h"
#include "image/leimp.h"
#include "image/png.h"
#include "image/tipo.h"

namespace imagorix {

// The empty string for PRETO_E_BRANCO is what marks a page as bilevel: exige refuses any page
// whose mostra is not empty. The final return covers a value outside the enumerators.
std::string DescreveMostra(MOSTRA m) {
  switch (m) {
    case MOSTRA::PRETO_E_BRANCO: return "";
    case MOSTRA::CINZA: return "imagem em tons de cinza";
    case MOSTRA::CORES: return "imagem em cores";
    case MOSTRA::PALETA: return "paleta de duas cores que nao sao preto e branco";
    case MOSTRA::TRANSPARENCIA: return "imagem com transparencia";
    case MOSTRA::PROFUNDA: return "amostras de mais de 8 bits";
    case MOSTRA::VARIAS: return "varias imagens";
    case MOSTRA::PERDAS: return "imagem JPEG, com perdas";
  }
  return "";
}

namespace {

// A single-page file's page, through the class rules, with the resolution
// of the formats that state one.
void convertida(PAGINA& p, ARQLE& arq, int tipo) {
  // PNG and JPEG pages are read here with their own readers so that the resolution they state
  // reaches p.res. Every other single-page format goes through le, which leaves p.res unknown.
  switch (tipo) {
    case TIPO_PNG: {
      arq.solta();
      FOLHA f = LePng(arq);
      p.res = f.res;
      std::move(f).em(p.img);
      return;
    }
    case TIPO_JPG: {
      arq.solta();
      IMGGRY g;
      LeJpg(g, arq, &p.res);
      p.img = IMGBIN(g);
      return;
    }
    default:
      le(p.img, arq);
  }
}

}  // namespace

// abre sets at most one of tiff and pdf, chosen by tipo. A single-page file sets neither, and its
// page is read straight from arq each time pagina asks for it.
struct LEDOC::IMPL {
  std::optional<ARQLE> proprio;  // the file, when opened by name
  ARQLE* arq = nullptr;
  Modo modo = MOSTRADA;
  int tipo = 0;
  int paginas = 1;
  std::optional<LETIFFDOC> tiff;
  std::optional<LEPDF> pdf;
  const char* leitor = "LeDoc";  // who names the pages in messages

  // A type other than TIFF or PDF leaves paginas at 1 and leitor at "LeDoc", so such a file reads
  // as a document of one page.
  void abre(ARQLE& a, Modo m) {
    arq = &a;
    modo = m;
    tipo = TipoImg(a);
    if (tipo == TIPO_TIFF) {
      a.solta();
      tiff.emplace(a);
      paginas = tiff->paginas();
      leitor = "LeTiff";
    } else if (tipo == TIPO_PDF) {
      a.solta();
      pdf.emplace(a);
      paginas = pdf->paginas();
      leitor = "LePdf";
    }
  }
};

LEDOC::LEDOC(const std::string& nome, Modo modo) : p_(std::make_unique<IMPL>()) {
  // The file opened by name lives in proprio, so arq points into the IMPL and lasts exactly as
  // long as the reader.
  p_->proprio.emplace(nome, "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  p_->abre(*p_->proprio, modo);
}

LEDOC::LEDOC(ARQLE& arq, Modo modo) : p_(std::make_unique<IMPL>()) { p_->abre(arq, modo); }

LEDOC::~LEDOC() = default;

int LEDOC::tipo() const { return p_->tipo; }
int LEDOC::paginas() const { return p_->paginas; }

PAGINA LEDOC::pagina(int i) {
  // Messages number pages from 1. For example, i = 12 in a 12-page file ends with "Pagina
  // inexistente: 13 de 12".
  if (i < 0 || i >= p_->paginas)
    erro(std::string("Erro ") + p_->leitor + " - Pagina inexistente: " + std::to_string(i + 1) + " de " +
         std::to_string(p_->paginas));
  if (p_->pdf) return p_->pdf->pagina(i);  // one way: a PDF's pages are images
  PAGINA p;
  if (p_->tiff) {
    FOLHA f = p_->tiff->pagina(i);
    p.res = f.res;
    // In MOSTRADA, a TIFF page holding one binary image is taken as it is. Any other page goes to
    // Mostrada, whose MOSTRA value also becomes the words in mostra.
    if (p_->modo == CONVERTIDA) std::move(f).em(p.img);
    else if (f.tipo == FOLHA::BINARIA && f.imagens == 1) p.img = std::move(f.bin);
    else p.mostra = DescreveMostra(p.como = Mostrada(std::move(f), p.img));
    return p;
  }
  // modo chooses between thresholding through the class rules and the shown-only reading, which
  // fills mostra for a page that is not bilevel.
  if (p_->modo == CONVERTIDA) convertida(p, *p_->arq, p_->tipo);
  else p.mostra = DescreveMostra(p.como = LeMostrada(p.img, *p_->arq, &p.res));
  return p;
}

// For example, page index 2 of a 12-page colour TIFF ends with "Erro LeTiff - Pagina 3 de 12:
// imagem em cores".
PAGINA LEDOC::exige(int i) {
  PAGINA p = pagina(i);
  if (!p.mostra.empty())
    erro(std::string("Erro ") + p_->leitor + " - Pagina " + std::to_string(i + 1) + " de " +
         std::to_string(p_->paginas) + ": " + p.mostra);
  return p;
}

// postas counts the pages put against paginas. tiff or pdf is set by the suffix; neither is set
// for single-page formats, where poe writes the file at once.
struct IMPDOC::IMPL {
  std::string nome;
  SUFIXO suf;
  int paginas = 0, postas = 0;
  std::optional<IMPTIFFDOC> tiff;
  std::optional<IMPPDF> pdf;

  void abre(const std::string& n, int k) {
    nome = n;
    suf = Sufixo(n);
    paginas = k;
    if (k < 1) erro("Erro ImpDoc - Documento sem paginas ", n);
    if (suf.tipo == TIPO_TIFF) {
      tiff.emplace(suf.nome, k);
    } else if (suf.tipo == TIPO_PDF) {
      pdf.emplace(suf.nome, k);
    } else {
      // A suffix no bilevel page is written to: imp's own refusal, which
      // comes before any file is made.
      if (!escreve<IMGBIN>(suf.tipo)) imp(IMGBIN(1, 1), n);
      // Only a document of exactly one page passes for a single-page format.
      if (k > 1)
        erro("Erro ImpDoc - Formato de uma pagina para um documento de " + std::to_string(k) + " paginas ", n);
    }
  }
};

IMPDOC::IMPDOC(const std::string& nome, int paginas) : p_(std::make_unique<IMPL>()) { p_->abre(nome, paginas); }

IMPDOC::IMPDOC(const std::string& nome, LEDOC& origem) : p_(std::make_unique<IMPL>()) {
  // Only a PDF source written to a .pdf keeps its file, built on origem's own PDF reader. Any
  // other pairing, such as a PDF source written to .tif, becomes a new document of the same page
  // count.
  if (Sufixo(nome).tipo == TIPO_PDF && origem.p_->pdf) {
    p_->nome = nome;
    p_->suf = Sufixo(nome);
    p_->paginas = origem.paginas();
    p_->pdf.emplace(p_->suf.nome, *origem.p_->pdf);
  } else {
    p_->abre(nome, origem.paginas());
  }
}

IMPDOC::~IMPDOC() = default;

void IMPDOC::poe(const IMGBIN& img, RESOLUCAO res) {
  // A page beyond the count is refused before anything is written.
  if (p_->postas == p_->paginas)
    erro("Erro ImpDoc - Pagina alem das " + std::to_string(p_->paginas) + " do documento ", p_->nome);
  if (p_->tiff) p_->tiff->poe(img, res);
  else if (p_->pdf) p_->pdf->poe(img, res);
  else if (p_->suf.tipo == TIPO_PNG) ImpPng(img, p_->suf.nome, res);
  else imp(img, p_->nome);
  ++p_->postas;
}

void IMPDOC::fecha() {
  // For single-page formats poe has already written the file. Only the TIFF and PDF writers still
  // have a file to put in place here.
  if (p_->postas != p_->paginas)
    erro("Erro ImpDoc - Documento incompleto: " + std::to_string(p_->postas) + " de " +
             std::to_string(p_->paginas) + " paginas ",
         p_->nome);
  if (p_->tiff) p_->tiff->fecha();
  if (p_->pdf) p_->pdf->fecha();
}

}  // namespace imagorix
