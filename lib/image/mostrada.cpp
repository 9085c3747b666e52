// Binary pages read exactly as their files show them: a table of the
// formats a binary page is read from, each with what it can show besides
// black and white.
#include "image/mostrada.h"

#include <span>
#include <utility>

#include "base/arquivo.h"
#include "base/erro.h"
#include "image/img.h"
#include "image/png.h"
#include "image/pnm.h"
#include "image/tiff.h"
#include "image/tipo.h"

namespace imagorix {

namespace {

// Pixels that are all pure black or pure white, or the first thing else.
MOSTRA confere(const IMGGRY& g) {
  const int n = g.nl() > 0 && g.nc() > 0 ? g.n() : 0;
  const BYTE* p = g.data();
  for (int k = 0; k < n; ++k)
    if (p[k] != 0 && p[k] != 255) return MOSTRA::CINZA;
  return MOSTRA::PRETO_E_BRANCO;
}

MOSTRA confere(const IMGCOR& c) {
  const int n = c.nl() > 0 && c.nc() > 0 ? c.n() : 0;
  const COR* p = c.data();
  MOSTRA r = MOSTRA::PRETO_E_BRANCO;
  for (int k = 0; k < n; ++k) {
    if (p[k].r != p[k].g || p[k].g != p[k].b) return MOSTRA::CORES;
    if (p[k].r != 0 && p[k].r != 255) r = MOSTRA::CINZA;
  }
  return r;
}

// A picture read into class I, checked, and converted when pure.
template <class I>
MOSTRA guarda(IMGBIN& img, const I& lida) {
  const MOSTRA r = confere(lida);
  if (r == MOSTRA::PRETO_E_BRANCO) img = IMGBIN(lida);
  return r;
}

// Samples with a maximum of 510 or more are scaled to 8 bits with levels
// that round to black or white: finer than what is told apart here.
MOSTRA profundidade(MOSTRA r, int maximo) {
  return r == MOSTRA::PRETO_E_BRANCO && maximo >= 510 ? MOSTRA::PROFUNDA : r;
}

// The 1-bit BMP's two palette entries lie at bytes 54 ... 61, blue, green,
// red and a spare byte each.
MOSTRA bmp(IMGBIN& img, ARQLE& a) {
  unsigned char h[62];
  a.espia(h, sizeof h);
  const auto cor = [&](int i, int v) { return h[54 + 4 * i] == v && h[55 + 4 * i] == v && h[56 + 4 * i] == v; };
  const bool pura = (cor(0, 0) && cor(1, 255)) || (cor(0, 255) && cor(1, 0));
  a.solta();
  img.LeBmp(a);
  if (pura) return MOSTRA::PRETO_E_BRANCO;
  img.aloca(0, 0);
  return MOSTRA::PALETA;
}

// PBM and the text matrix have no other values than black and white.
MOSTRA pbmt(IMGBIN& img, ARQLE& a) { return a.solta(), lepbmt(img, a), MOSTRA::PRETO_E_BRANCO; }
MOSTRA pbmb(IMGBIN& img, ARQLE& a) { return a.solta(), lepbmb(img, a), MOSTRA::PRETO_E_BRANCO; }
MOSTRA txt(IMGBIN& img, ARQLE& a) { return a.solta(), img.LeTxt(a), MOSTRA::PRETO_E_BRANCO; }

// PGM into grey, PPM into colour, with the maximum sample they state.
template <class I, void (*LE)(I&, ARQLE&, int*)>
MOSTRA pnm(IMGBIN& img, ARQLE& a) {
  a.solta();
  I lida;
  int maximo = 255;
  LE(lida, a, &maximo);
  return profundidade(guarda(img, lida), maximo);
}

// Grey TGA into grey; colour-mapped and true-colour TGA into colour, the
// colours the pixels show.
template <class I, void (I::*LE)(ARQLE&)>
MOSTRA tga(IMGBIN& img, ARQLE& a) {
  a.solta();
  I lida;
  (lida.*LE)(a);
  return guarda(img, lida);
}

MOSTRA jpg(IMGBIN&, ARQLE&) { return MOSTRA::PERDAS; }

template <FOLHA (*LE)(ARQLE&)>
MOSTRA folha(IMGBIN& img, ARQLE& a, RESOLUCAO& res) {
  a.solta();
  FOLHA f = LE(a);
  res = f.res;
  return Mostrada(std::move(f), img);
}

// The formats without a resolution of their own.
template <MOSTRA (*LE)(IMGBIN&, ARQLE&)>
MOSTRA sem(IMGBIN& img, ARQLE& a, RESOLUCAO&) {
  return LE(img, a);
}

struct LEITOR {
  int tipo;
  MOSTRA (*le)(IMGBIN& img, ARQLE& arq, RESOLUCAO& res);
};

// Every type le reads a binary page from.
constexpr LEITOR LEITORES[] = {
    {TIPO_BMP, sem<bmp>},
    {TIPO_PBMT, sem<pbmt>},
    {TIPO_PBMB, sem<pbmb>},
    {TIPO_TXT, sem<txt>},
    {TIPO_PGMT, sem<pnm<IMGGRY, lepgmt>>},
    {TIPO_PGMB, sem<pnm<IMGGRY, lepgmb>>},
    {TIPO_PPMT, sem<pnm<IMGCOR, leppmt>>},
    {TIPO_PPMB, sem<pnm<IMGCOR, leppmb>>},
    {TIPO_TGA, sem<tga<IMGGRY, &IMGGRY::LeTga>>},
    {TIPO_TGAP, sem<tga<IMGCOR, &IMGCOR::LeTgaP>>},
    {TIPO_TGA24, sem<tga<IMGCOR, &IMGCOR::LeTga>>},
    {TIPO_JPG, sem<jpg>},
    {TIPO_PNG, folha<LePng>},
    {TIPO_TIFF, folha<LeTiff>},
};

}  // namespace

MOSTRA Mostrada(FOLHA f, IMGBIN& img) {
  img.aloca(0, 0);
  if (f.imagens > 1) return MOSTRA::VARIAS;
  if (f.transparente) return MOSTRA::TRANSPARENCIA;
  MOSTRA r = MOSTRA::PRETO_E_BRANCO;
  switch (f.tipo) {
    case FOLHA::BINARIA: img = std::move(f.bin); return r;  // the page itself, not a copy
    case FOLHA::CINZA: r = guarda(img, f.gry); break;
    case FOLHA::COLORIDA: r = guarda(img, f.cor); break;
  }
  if (r == MOSTRA::PRETO_E_BRANCO && f.bits > 8) {
    img.aloca(0, 0);
    return MOSTRA::PROFUNDA;
  }
  return r;
}

MOSTRA LeMostrada(IMGBIN& img, ARQLE& arq, RESOLUCAO* res) {
  const int tipo = TipoImg(arq);
  img.aloca(0, 0);
  RESOLUCAO r;
  for (const LEITOR& e : LEITORES)
    if (e.tipo == tipo) {
      const MOSTRA m = e.le(img, arq, r);
      if (res) *res = r;
      return m;
    }
  erro("Tipo de imagem invalido ", arq.nome());
}

MOSTRA LeMostrada(IMGBIN& img, const std::string& nome) {
  ARQLE arq(nome, "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  return LeMostrada(img, arq);
}

}  // namespace imagorix
