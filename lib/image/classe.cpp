// The class each type of picture file holds.
#include "image/classe.h"

#include "base/arquivo.h"
#include "image/folha.h"
#include "image/jpeg.h"
#include "image/png.h"
#include "image/tiff.h"
#include "image/tipo.h"

namespace imagorix {

namespace {

// Each entry pairs a type code with the one class its files hold, whatever the file contains.
struct CLASSETIPO {
  int tipo;
  CLASSE classe;
};

constexpr CLASSETIPO FIXAS[] = {
    {TIPO_BMP, CLASSE::BIN},    {TIPO_PBMT, CLASSE::BIN},   {TIPO_PBMB, CLASSE::BIN},
    {TIPO_TGA, CLASSE::GRY},    {TIPO_PGMT, CLASSE::GRY},   {TIPO_PGMB, CLASSE::GRY},
    {TIPO_TXT, CLASSE::GRY},    {TIPO_TGAP, CLASSE::COR},   {TIPO_TGA24, CLASSE::COR},
    {TIPO_PPMT, CLASSE::COR},   {TIPO_PPMB, CLASSE::COR},   {TIPO_IMGSHT, CLASSE::SHT},
    {TIPO_IMGFLT, CLASSE::FLT}, {TIPO_IMGDBL, CLASSE::DBL}, {TIPO_IMGCPX, CLASSE::CPX},
};

// Formats whose files hold one kind of page or another.
CLASSE de_folha(FOLHA::Tipo t) {
  return t == FOLHA::BINARIA ? CLASSE::BIN : t == FOLHA::CINZA ? CLASSE::GRY : CLASSE::COR;
}
// A single plane means a grey picture, and any other plane count is taken as colour.
CLASSE jpg(ARQLE& a) { return PlanosJpg(a) == 1 ? CLASSE::GRY : CLASSE::COR; }
CLASSE png(ARQLE& a) { return de_folha(TipoPng(a)); }
CLASSE tiff(ARQLE& a) { return de_folha(TipoTiff(a)); }

struct CLASSEARQ {
  int tipo;
  CLASSE (*classe)(ARQLE&);
};

constexpr CLASSEARQ PELO_ARQUIVO[] = {{TIPO_JPG, jpg}, {TIPO_PNG, png}, {TIPO_TIFF, tiff}};

}  // namespace

// Types with a fixed class are answered without touching arq. JPEG, PNG and TIFF are answered by
// reading the file. Any other code yields nullopt.
std::optional<CLASSE> ClasseTipo(ARQLE& arq, int tipo) {
  for (const CLASSETIPO& e : FIXAS)
    if (e.tipo == tipo) return e.classe;
  for (const CLASSEARQ& e : PELO_ARQUIVO)
    if (e.tipo == tipo) {
      const CLASSE c = e.classe(arq);
      // The probe has read into arq, and callers are promised the file back at its start, so
      // rebobina runs before returning.
      arq.rebobina();
      return c;
    }
  return std::nullopt;
}

}  // namespace imagorix
