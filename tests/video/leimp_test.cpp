// Generic reading and writing of sequences: the formats each class takes.
#include "video/leimp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "image/img.h"
#include "image/leimp.h"
#include "image/tipo.h"
#include "support/files.h"
#include "support/sequences.h"
#include "video/avi.h"
#include "video/i3d.h"

using namespace imagorix;
using namespace testsupport;

namespace {

// Element value v = 50f + 7l + 3c, e.g. 73 at (1, 2, 3); COR takes v, v + 1 and v + 2 as its three
// bytes, CPXF takes (v / 3, -v), FLT takes v / 255 so frames stay within 0 to 1 for the sizes
// used, and other types take v itself.
template <class P>
I3D<P> sequencia(int nf, int nl, int nc) {
  I3D<P> s(nf, nl, nc);
  for (int f = 0; f < nf; ++f)
    for (int l = 0; l < nl; ++l)
      for (int c = 0; c < nc; ++c) {
        const int v = 50 * f + 7 * l + 3 * c;
        if constexpr (std::same_as<P, COR>) s(f, l, c) = COR{BYTE(v), BYTE(v + 1), BYTE(v + 2)};
        else if constexpr (std::same_as<P, CPXF>) s(f, l, c) = CPXF(FLT(v) / 3, -FLT(v));
        else if constexpr (std::same_as<P, FLT>) s(f, l, c) = FLT(v) / 255;
        else s(f, l, c) = P(v);
      }
  return s;
}

// Written with imp under nome, detected as tipo and read back with le.
template <class P>
void ida_volta(const I3D<P>& s, const std::string& nome, int tipo) {
  // The format imp writes follows the name's suffix, and TipoImg must then report the expected
  // type.
  const std::string p = scratch_path(nome);
  imp(s, p);
  EXPECT_EQ(TipoImg(p), tipo) << nome;
  // r starts at 1 x 1 x 1, so le must give it the sizes read from the file.
  I3D<P> r(1, 1, 1);
  le(r, p);
  EXPECT_TRUE(same_sequence(r, s)) << nome;
}

}  // namespace

TEST(LeImpSeq, EachClassRoundTripsThroughItsFormats) {
  ida_volta(sequencia<BYTE>(3, 4, 5), "g.avi", TIPO_AVI8);
  // The suffix is matched without regard to case: c.AVI is still AVI.
  ida_volta(sequencia<COR>(3, 4, 5), "c.AVI", TIPO_AVI24);
  ida_volta(sequencia<SHT>(2, 3, 3), "s.img", TIPO_I3DSHT);
  ida_volta(sequencia<FLT>(2, 3, 3), "f.img", TIPO_I3DFLT);
  ida_volta(sequencia<CPXF>(2, 3, 3), "x.img", TIPO_I3DCPX);
  // A real sequence goes to AVI and back through grey levels.
  ida_volta(sequencia<FLT>(2, 3, 3), "f.has", TIPO_AVI8);
  // Read from a pipe as from the file.
  const std::string p = scratch_path("pipe.img");
  imp(sequencia<CPXF>(2, 2, 2), p);
  // x starts empty; le gives it the sizes and values of the two frames.
  I3DCPX x;
  le(x, pipe_holding(read_bytes(p)));
  EXPECT_TRUE(same_sequence(x, sequencia<CPXF>(2, 2, 2)));
}

// A sequence file holds the frames of the class it was written from in its
// own format; a picture file holds no sequence.
TEST(LeImpSeq, AFileHoldsTheClassOfItsFrames) {
  // remove_cvref_t strips the const reference that auto deduces, so classe_de is looked up for the
  // plain sequence class.
  const auto confere = [](const auto& s, const std::string& nome) {
    const std::string p = scratch_path(nome);
    imp(s, p);
    EXPECT_EQ(ClasseSeq(TipoImg(p)), classe_de<std::remove_cvref_t<decltype(s)>>) << nome;
  };
  confere(sequencia<BYTE>(2, 2, 3), "cg.avi");
  confere(sequencia<COR>(2, 2, 3), "cc.avi");
  confere(sequencia<SHT>(2, 2, 3), "cs.img");
  confere(sequencia<FLT>(2, 2, 3), "cf.img");
  confere(sequencia<CPXF>(2, 2, 3), "cx.img");
  // Single pictures, real as IMG and grey as TGA, are not taken for sequences: ClasseSeq gives
  // nullopt.
  imp(IMGFLT(2, 2), scratch_path("imagem.img"));
  imp(IMGGRY(2, 2), scratch_path("imagem.tga"));
  for (const char* n : {"imagem.img", "imagem.tga"})
    EXPECT_EQ(ClasseSeq(TipoImg(scratch_path(n))), std::nullopt) << n;
}

namespace {

// Whether imp of a small sequence of class S to the name succeeds.
template <class S>
void escreve_como_imp(const std::vector<std::string>& nomes) {
  for (const std::string& n : nomes) {
    // imp ends the process when it refuses a name, so each try runs in a child, and status 0 means
    // the file was written.
    const RunResult r = run_in_child([&] {
      imp(sequencia<typename S::pixel>(2, 2, 3), n);
      return 0;
    });
    // escreve, asked about the type of the name's suffix, must say yes exactly when imp wrote the
    // file.
    EXPECT_EQ(escreve<S>(Sufixo(n).tipo), r.status == 0)
        << imagorix::detail::SEQTIPO<typename S::pixel>::nome << " " << n;
  }
}

}  // namespace

// escreve answers what imp does for every sequence class, suffix and name
// without one.
TEST(LeImpSeq, EscreveAgreesWithImp) {
  // The names cover no suffix, gif, and every suffix SufixosTipo lists.
  std::vector<std::string> nomes = {scratch_path("serie"), scratch_path("a.gif")};
  for (const SUFIXOTIPO& s : SufixosTipo()) nomes.push_back(scratch_path(std::string("a.") + s.suf));
  escreve_como_imp<I3DGRY>(nomes);
  escreve_como_imp<I3DCOR>(nomes);
  escreve_como_imp<I3DSHT>(nomes);
  escreve_como_imp<I3DFLT>(nomes);
  escreve_como_imp<I3DCPX>(nomes);
}

TEST(LeImpSeq, RealSequenceToAviTruncatesToGrey) {
  I3DFLT x(1, 1, 3);
  x(0) = IMGFLT(1, 3, {-0.5, 0.5, 2.0});
  const std::string p = scratch_path("x.avi");
  imp(x, p);
  I3DGRY g;
  le(g, p);
  // Values are clamped to 0 and 255, and 0.5 x 255 = 127.5 is truncated to 127.
  EXPECT_EQ(g(0, 0, 0), 0);
  EXPECT_EQ(g(0, 0, 1), 127);
  EXPECT_EQ(g(0, 0, 2), 255);
}

TEST(LeImpSeq, NameWithoutSuffixIsATgaSeries) {
  // Twelve frames under a bare name become clip000.tga to clip011.tga, three digits counted from
  // zero, and nothing past the last.
  imp(sequencia<BYTE>(12, 2, 2), scratch_path("clip"));
  for (const char* n : {"clip000.tga", "clip011.tga"}) EXPECT_EQ(TipoImg(scratch_path(n)), TIPO_TGA) << n;
  EXPECT_FALSE(exists(scratch_path("clip012.tga")));
  imp(sequencia<COR>(1, 2, 2), scratch_path("kor"));
  // Colour frames make 24-bit TGA, while real frames are written as grey TGA.
  EXPECT_EQ(TipoImg(scratch_path("kor000.tga")), TIPO_TGA24);
  imp(sequencia<SHT>(1, 2, 2), scratch_path("sht"));
  imp(sequencia<FLT>(1, 2, 2), scratch_path("flt"));
  EXPECT_EQ(TipoImg(scratch_path("flt000.tga")), TIPO_TGA);
}

TEST(LeImpSeqDeathTest, Refusals) {
  const std::string avi8 = scratch_path("r8.avi"), sht = scratch_path("rs.img");
  imp(sequencia<BYTE>(1, 1, 1), avi8);
  imp(sequencia<SHT>(1, 1, 1), sht);
  const std::string x = scratch_path("x");
  struct Caso {
    std::function<void()> f;
    std::string msg;
  };
  // imp's refusals name the formats the class takes; le refuses a file whose frames are of another
  // class.
  const Caso casos[] = {
      {[&] { imp(sequencia<BYTE>(1, 1, 1), x + ".img"); },
       x + ".img  Erro: deve imprimir I3DGRY como seq de TGA (nome sem extensao) ou AVI"},
      {[&] { imp(sequencia<COR>(1, 1, 1), x + ".tga"); },
       x + ".tga  Erro: deve imprimir I3DCOR como seq de TGA (nome sem extensao) ou AVI"},
      {[&] { imp(sequencia<SHT>(1, 1, 1), x + ".avi"); },
       x + ".avi  Erro: deve imprimir I3DSHT como IMG ou seq de TGA (nome sem extensao)"},
      {[&] { imp(sequencia<FLT>(1, 1, 1), x + ".bmp"); },
       x + ".bmp  Erro: deve imprimir I3DFLT como IMG ou seq de TGA (nome sem extensao)"},
      {[&] { imp(sequencia<CPXF>(1, 1, 1), x); }, x + "  Erro: deve imprimir I3DCPX como IMG"},
      {[&] {
         // An 8-bit AVI holds grey frames, which a colour sequence does not read.
         I3DCOR k;
         le(k, avi8);
       },
       "Tipo de imagem invalido  " + avi8},
      {[&] {
         I3DFLT f;
         le(f, sht);
       },
       "Tipo de imagem invalido  " + sht},
      {[&] {
         I3DGRY g;
         // A short-integer file is refused by both the real and the grey sequence.
         le(g, sht);
       },
       "Tipo de imagem invalido  " + sht},
  };
  // Each case must end the process with code 1 and its line on stderr.
  for (const Caso& k : casos) EXPECT_EXIT(k.f(), testing::ExitedWithCode(1), stderr_line(k.msg));
}
