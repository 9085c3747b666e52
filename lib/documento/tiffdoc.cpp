// Multi-page TIFF files, through the image layer's libtiff in memory.
#include "documento/tiffdoc.h"

#include <climits>

#include "base/arquivo.h"
#include "base/erro.h"
#include "image/lebloco.h"
#include "image/tiffmem.h"

namespace imagorix {

using namespace detail;

// The reader's state: m holds the whole file's bytes, and t is the libtiff handle opened on m in
// the constructor. paginas is the directory count, fixed once the file is read.
struct LETIFFDOC::IMPL {
  MEMORIA m;
  TIF t;
  int paginas = 0;
};

// The file goes into m first, because libtiff reads it there by seeking back and forth.
// prepara_tiff runs before each libtiff call in this file. A count of zero, or one above INT_MAX,
// is rejected because paginas() returns an int.
LETIFFDOC::LETIFFDOC(ARQLE& arq) : p_(std::make_unique<IMPL>()) {
  carrega_tiff(arq, p_->m);
  prepara_tiff();
  p_->t.t = abre_tiff(p_->m, "rm");
  if (!p_->t.t) falha_tiff("LeTiff", "Arquivo TIFF invalido");
  const tdir_t n = paginas_tiff(p_->t.t, true);
  if (n == 0 || n > INT_MAX) falha_tiff("LeTiff", "Arquivo TIFF invalido");
  p_->paginas = static_cast<int>(n);
}

LETIFFDOC::~LETIFFDOC() = default;

int LETIFFDOC::paginas() const { return p_->paginas; }

FOLHA LETIFFDOC::pagina(int i) {
  // The message counts pages from 1, so i = 4 reports "5".
  if (i < 0 || i >= p_->paginas) erro("Erro LeTiff - Pagina inexistente: " + std::to_string(i + 1));
  prepara_tiff();
  return le_pagina_tiff(p_->t.t, static_cast<tdir_t>(i));
}

struct IMPTIFFDOC::IMPL {
  ARQIMP arq;
  MEMORIA m;
  TIF t;
  // paginas is the count promised to the constructor. postas counts the pages written so far and
  // runs from 0 to paginas.
  int paginas, postas = 0;
  IMPL(const std::string& nome, int n)
      : arq(nome, "wb", "ImpTiff", "Erro ImpTiff - Abertura de ", "Erro ImpTiff - Faltou memoria setvbuf"),
        paginas(n) {}
};

IMPTIFFDOC::IMPTIFFDOC(const std::string& nome, int paginas) {
  // Checked before IMPL opens the file, so a document of no pages creates no file.
  if (paginas < 1) erro("Erro ImpTiff - Documento sem paginas ", nome);
  p_ = std::make_unique<IMPL>(nome, paginas);
  prepara_tiff();
  p_->t.t = abre_tiff(p_->m, "w");
  if (!p_->t.t) falha_tiff("ImpTiff", "Escrita TIFF");
}

IMPTIFFDOC::~IMPTIFFDOC() = default;

void IMPTIFFDOC::poe(const IMGBIN& img, RESOLUCAO res) {
  // Negative sizes are refused first, then empty images, then a page beyond the promised count.
  recusa_negativo(img.nl(), img.nc(), "Erro ImpTiff");
  if (img.nl() == 0 || img.nc() == 0) erro("Erro ImpTiff - Imagem nula ", p_->arq.nome());
  if (p_->postas == p_->paginas)
    erro("Erro ImpTiff - Pagina alem das " + std::to_string(p_->paginas) + " do documento ", p_->arq.nome());
  prepara_tiff();
  // Only one document of more than 65535 pages could not number them all.
  const int n = p_->paginas > 65535 ? 0 : p_->paginas;
  // postas is the 0-based index of this page, and n is the total each directory records.
  escreve_pagina_g4(p_->t.t, img, res, "ImpTiff", p_->postas, n);
  ++p_->postas;
}

void IMPTIFFDOC::fecha() {
  // Nothing is written unless every promised page was put.
  if (p_->postas != p_->paginas)
    erro("Erro ImpTiff - Documento incompleto: " + std::to_string(p_->postas) + " de " +
             std::to_string(p_->paginas) + " paginas ",
         p_->arq.nome());
  TIFFClose(p_->t.t);  // flushes what is left into memory
  p_->t.t = nullptr;
  // Only now does the file receive any bytes, all of m in one write.
  p_->arq.escreve(p_->m.b.data(), p_->m.b.size());
  p_->arq.fecha();
}

}  // namespace imagorix
