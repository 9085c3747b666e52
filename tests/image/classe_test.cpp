// The class a file type holds, and whether a class writes a type.
#include "image/classe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "image/leimp.h"
#include "image/tipo.h"
#include "support/files.h"
#include "support/images.h"

using namespace imagorix;
using namespace testsupport;

namespace {

IMGGRY cinza() { return IMGGRY(2, 3, {0, 90, 130, 255, 7, 200}); }
IMGCOR colorida() { return IMGCOR(2, 2, {255, 0, 0, 0, 200, 9, 1, 2, 3, 40, 40, 41}); }

// The class a file holds, found as a caller that reads it next finds it: on
// an open file, through a pipe when pipe is set.
std::optional<CLASSE> classe_de_arquivo(const std::string& nome, bool pipe) {
  const std::string p = pipe ? pipe_holding(read_bytes(nome)) : nome;
  ARQLE arq(p, "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  return ClasseTipo(arq, TipoImg(arq));
}

}  // namespace

// A file written from a class in a format that keeps every pixel of it
// holds that class; JPEG, PNG and TIFF say which in their contents, and the
// file is left at its start: read after the question, even through a pipe,
// the picture is the one a plain reading gives.
TEST(ClasseTipo, AFileHoldsTheClassItWasWrittenFrom) {
  const struct {
    std::string nome;
    std::function<void(const std::string&)> escreve;
    CLASSE classe;
  } casos[] = {
      {"c.bmp", [](const std::string& n) { imp(IMGBIN(cinza()), n); }, CLASSE::BIN},
      {"c.pbm1", [](const std::string& n) { imp(IMGBIN(cinza()), n); }, CLASSE::BIN},
      {"cb.png", [](const std::string& n) { imp(IMGBIN(cinza()), n); }, CLASSE::BIN},
      {"cb.tif", [](const std::string& n) { imp(IMGBIN(cinza()), n); }, CLASSE::BIN},
      {"c.tga", [](const std::string& n) { imp(cinza(), n); }, CLASSE::GRY},
      {"c.pgm", [](const std::string& n) { imp(cinza(), n); }, CLASSE::GRY},
      {"c.jpg", [](const std::string& n) { imp(cinza(), n); }, CLASSE::GRY},
      {"cg.png", [](const std::string& n) { imp(cinza(), n); }, CLASSE::GRY},
      {"cg.tif", [](const std::string& n) { imp(cinza(), n); }, CLASSE::GRY},
      {"c.txt", [](const std::string& n) { imp(cinza(), n); }, CLASSE::GRY},
      {"k.tga", [](const std::string& n) { imp(colorida(), n); }, CLASSE::COR},
      {"k.ppm", [](const std::string& n) { imp(colorida(), n); }, CLASSE::COR},
      {"k.jpg", [](const std::string& n) { imp(colorida(), n); }, CLASSE::COR},
      {"k.png", [](const std::string& n) { imp(colorida(), n); }, CLASSE::COR},
      {"k.tif", [](const std::string& n) { imp(colorida(), n); }, CLASSE::COR},
      {"s.img", [](const std::string& n) { imp(IMGSHT(cinza()), n); }, CLASSE::SHT},
      {"f.img", [](const std::string& n) { imp(IMGFLT(cinza()), n); }, CLASSE::FLT},
      {"d.img", [](const std::string& n) { imp(IMGDBL(cinza()), n); }, CLASSE::DBL},
      {"x.img", [](const std::string& n) { imp(IMGCPX(cinza()), n); }, CLASSE::CPX},
  };
  for (const auto& k : casos) {
    const std::string pedido = scratch_path(k.nome);
    k.escreve(pedido);
    const std::string nome = Sufixo(pedido).nome;
    for (const bool pipe : {false, true}) {
      EXPECT_EQ(classe_de_arquivo(nome, pipe), k.classe) << k.nome << (pipe ? " through a pipe" : "");
      // The types whose class is found in the file's contents.
      const int t = TipoImg(nome);
      if (t != TIPO_JPG && t != TIPO_PNG && t != TIPO_TIFF) continue;
      const std::string p = pipe ? pipe_holding(read_bytes(nome)) : nome;
      ARQLE arq(p, "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
      ClasseTipo(arq, TipoImg(arq));
      IMGCOR depois, direto;
      le(depois, arq);
      le(direto, nome);
      SCOPED_TRACE(k.nome);
      expect_same_pixels(depois, direto);
    }
  }
  // A colour-mapped TGA (2 x 1, entries (10, 10, 11) and red) holds colour.
  const Bytes tga = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0x20, 11, 10, 10, 0, 0, 255, 1, 0};
  const std::string mapa = write_bytes(scratch_path("mapa.tga"), tga);
  EXPECT_EQ(classe_de_arquivo(mapa, false), CLASSE::COR);
}

TEST(ClasseTipo, SequencesAndOtherCodesHoldNoImageClass) {
  const std::string seq =
      write_bytes(scratch_path("seq.img"), Bytes{'I', '3', 'D', 'F', 'L', 'T', '*', 0x1A, 4, 0, 0, 0});
  EXPECT_EQ(classe_de_arquivo(seq, false), std::nullopt);
  ARQLE arq(seq, "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  for (const int t : {TIPO_AVI8, TIPO_AVI24, TIPO_I3DSHT, TIPO_I3DCPX, TIPO_OUTRO, TIPO_SEMSUF, 0, 99})
    EXPECT_EQ(ClasseTipo(arq, t), std::nullopt) << t;
}

namespace {

// Whether imp of a 2 x 3 picture of class I to the name succeeds.
template <class I>
bool imp_aceita(const std::string& nome) {
  return run_in_child([&] {
           imp(I(cinza()), nome);
           return 0;
         }).status == 0;
}

template <class I>
void escreve_como_imp(const std::vector<std::string>& nomes) {
  for (const std::string& n : nomes)
    EXPECT_EQ(escreve<I>(Sufixo(n).tipo), imp_aceita<I>(n)) << static_cast<int>(classe_de<I>) << " " << n;
}

}  // namespace

// escreve answers what imp does: for every class and every suffix the
// writers know (with a number too, which picks a variant), and for names
// without a suffix, it says yes exactly where imp writes the file.
TEST(Escreve, AgreesWithImpForEveryClassAndSuffix) {
  std::vector<std::string> nomes = {scratch_path("semsufixo"), scratch_path("a.gif")};
  for (const SUFIXOTIPO& s : SufixosTipo()) {
    nomes.push_back(scratch_path(std::string("a.") + s.suf));
    if (std::string(s.suf).size() == 3) nomes.push_back(scratch_path(std::string("a.") + s.suf + "1"));
  }
  escreve_como_imp<IMGBIN>(nomes);
  escreve_como_imp<IMGGRY>(nomes);
  escreve_como_imp<IMGCOR>(nomes);
  escreve_como_imp<IMGSHT>(nomes);
  escreve_como_imp<IMGFLT>(nomes);
  escreve_como_imp<IMGDBL>(nomes);
  escreve_como_imp<IMGCPX>(nomes);
  // The classes of pages write PNG and TIFF; the others do not.
  for (const int t : {TIPO_PNG, TIPO_TIFF}) {
    EXPECT_TRUE(escreve<IMGBIN>(t) && escreve<IMGGRY>(t) && escreve<IMGCOR>(t)) << t;
    EXPECT_FALSE(escreve<IMGSHT>(t) || escreve<IMGFLT>(t) || escreve<IMGDBL>(t) || escreve<IMGCPX>(t)) << t;
  }
}
