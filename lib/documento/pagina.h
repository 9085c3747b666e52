// A page of a document: a bilevel picture and its resolution, or what the
// page shows instead.
#pragma once
#include <string>

#include "image/imgbin.h"
#include "image/mostra.h"
#include "image/resolucao.h"

namespace imagorix {

struct PAGINA {
  IMGBIN img;          // the page, when mostra is empty
  RESOLUCAO res;       // as the file states it; unknown when it does not
  std::string mostra;  // what the page shows instead of a bilevel picture, or empty
  // The same, for a page of an image file (not of a PDF, whose pages can
  // show more than these): PRETO_E_BRANCO when mostra is empty.
  MOSTRA como = MOSTRA::PRETO_E_BRANCO;
};

}  // namespace imagorix
