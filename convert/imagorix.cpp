// imagorix: the library's image and sequence files from the command line.
//
//   imagorix type FILE                         the detected type of FILE
//   imagorix convert [--as CLASS] IN OUT       read IN with le, write OUT with imp
//   imagorix convert --threshold N|otsu|sauvola[:W[:K]] IN OUT
//                                              a bilevel page at a chosen level,
//                                              Otsu's or Sauvola's
//   imagorix compare A B                       whether two pictures are equal
//
// A document (a PDF, a TIFF of several pages) is converted and compared page
// by page, its pages bilevel, each with its resolution.
//
// A sequence (AVI, native sequence file, series of numbered TGA files) is
// converted as a sequence: read into a sequence class and written with the
// sequences' imp.
//
// Everything the library reports (unreadable files, refused formats) comes
// out in the library's own words through erro; this program's own messages
// are about its command line. Exit status 0 on success, 1 on any error.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "documento/documento.h"
#include "image/binariza.h"
#include "image/classe.h"
#include "image/conversao.h"
#include "image/img.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "image/tipo.h"
#include "video/avi.h"
#include "video/i3d.h"
#include "video/leimp.h"

using namespace imagorix;

namespace {

// The help text. The lists of classes and of the formats each writes come
// from the library's tables (ajuda()), between these parts.
const char* const AJUDA_INICIO =
    "imagorix: reads and writes the image and sequence files of the Imagorix library\n"
    "\n"
    "Usage:\n"
    "  imagorix type FILE\n"
    "      Prints the type code detected from the contents of FILE and the name\n"
    "      of its format, e.g. \"4 1-bit BMP\" or \"52 24-bit AVI\"; for the base\n"
    "      name of a series of numbered TGA files, \"40 TGA series of N frames\".\n"
    "\n"
    "  imagorix convert [--as CLASS] IN OUT\n"
    "      Reads IN into an image of class CLASS and writes it to OUT. The format\n"
    "      of IN is found from its contents, never from its name; the format of\n"
    "      OUT is chosen by the suffix of its name:\n"
    "        .bmp        1-bit BMP\n"
    "        .pbm .pgm .ppm   raw PBM, PGM, PPM; .pbm1 .pgm1 .ppm1: plain (text)\n"
    "        .png        PNG: 1-bit, grey or colour, as the class\n"
    "        .tif .tiff  TIFF: CCITT G4 for binary, Deflate for grey and colour\n"
    "        .tga        TGA (8-bit grey, or 24-bit for colour)\n"
    "        .jpg        JPEG of quality 90; .jpg75: quality 75\n"
    "        .txt .mat   text matrix\n"
    "        .img        native file of the class\n"
    "        .avi .has   uncompressed AVI video (sequences)\n"
    "        .pdf        PDF of bilevel pages (documents, below)\n"
    "        no suffix   a series of numbered TGA files, OUT000.tga, OUT001.tga,\n"
    "                    ... (sequences)\n"
    "      A number after the suffix is not part of the file name written.\n"
    "      CLASS is one of these, each writing the formats listed:\n";

const char* const AJUDA_PADRAO =
    "      By default the class the input format holds (bin for BMP and PBM; gry\n"
    "      for grey TGA, PGM, grey JPEG and text matrices; cor for colour and\n"
    "      colour-mapped TGA, PPM and colour JPEG; for PNG and TIFF the kind of\n"
    "      page they hold; the own class of a native file) when OUT's format can\n"
    "      be written from it, and otherwise the first class that writes it,\n"
    "      in the order";

const char* const AJUDA_SEQUENCIAS =
    "\n"
    "      Sequences. When IN is an AVI file, a native sequence file (.img\n"
    "      written from a sequence) or a series of numbered TGA files (IN names\n"
    "      no file, but IN000.tga exists: IN000.tga, IN001.tga, ... up to the\n"
    "      first missing number), it is read as a sequence and OUT is written as\n"
    "      one: .avi, .img (native sequence file) or a name without a suffix (a\n"
    "      series of numbered TGA files). CLASS then names a sequence class,\n"
    "      each writing the formats listed:\n";

const char* const AJUDA_FIM_SEQUENCIAS =
    "      An AVI holds 8-bit grey frames (real frames go in as grey) or 24-bit\n"
    "      colour ones. The input is read in the class it holds (gry for an\n"
    "      8-bit AVI or a grey TGA series, cor for a 24-bit AVI or a colour one,\n"
    "      the own class of a native file) and written from CLASS, its frames\n"
    "      converted by the image rules; a CLASS they do not convert to is\n"
    "      refused. Without --as, CLASS is the input's own when OUT's format\n"
    "      takes it, else the first class the frames convert to that writes it,\n"
    "      in the order";

const char* const AJUDA_FIM =
    "      For example\n"
    "        imagorix convert clip.avi frames     writes frames000.tga, ...\n"
    "        imagorix convert frames clip2.avi    reads them back into a video\n"
    "\n"
    "      Documents. When IN is a PDF or a TIFF of several pages, or OUT is a\n"
    "      PDF, the document is converted page by page into bilevel pages, each\n"
    "      keeping its resolution: into a multi-page CCITT G4 TIFF (.tif), a PDF\n"
    "      (.pdf: one image a page, sized from its resolution) or, for a single\n"
    "      page, any bilevel format. A PDF page must show one bilevel image\n"
    "      (scanned pages, with or without an invisible text layer); a PDF\n"
    "      written from a PDF keeps everything but the images (text layer,\n"
    "      metadata, bookmarks). --as can only be bin, and --threshold is not\n"
    "      taken. For example\n"
    "        imagorix convert doc.pdf doc.tif     every page as G4 TIFF\n"
    "        imagorix convert fax.tif fax.pdf     and a PDF of a fax\n"
    "\n"
    "  imagorix convert --threshold LEVEL IN OUT\n"
    "      Writes a bilevel (1-bit) page from a grey or colour one: a pixel is\n"
    "      white when its grey level (for colour, (r + g + b + 1) / 3) is at\n"
    "      least LEVEL, from 0 to 255, and black otherwise. LEVEL otsu picks the\n"
    "      level that best separates the page's dark and light pixels (Otsu's\n"
    "      method) and prints it. Without --threshold the library's fixed rule\n"
    "      applies, which is LEVEL 128. OUT must name a bilevel format (.bmp,\n"
    "      .pbm, .png, .tif, .txt).\n"
    "      LEVEL sauvola, for a photographed or unevenly lit page, sets each\n"
    "      pixel's level from its surroundings (Sauvola's method): the pixel is\n"
    "      white when its grey level is above m (1 + k (s / 128 - 1)), m and s\n"
    "      the mean and standard deviation of the levels in the W x W window\n"
    "      around it. sauvola:W:K gives the window, odd from 3 to 1001 pixels,\n"
    "      and k, from 0 to 1 (by default 31 and 0.34; sauvola:W keeps k). The\n"
    "      window must be wider than the thickest strokes; a larger k makes\n"
    "      strokes thinner and the paper cleaner.\n"
    "\n"
    "  imagorix compare A B\n"
    "      Reads two pictures of any formats and compares their pixels, in the\n"
    "      class both hold (bilevel, grey or colour: the richer of the two).\n"
    "      Prints \"equal: NL x NC pixels\" and exits with 0 when every pixel is\n"
    "      the same; otherwise prints how they differ (sizes, or the number of\n"
    "      differing pixels and the position of the first, row by row) and\n"
    "      exits with 1. Only the pixels count: a restored page written as BMP\n"
    "      equals its original in PNG or TIFF. Documents are compared page by\n"
    "      page as bilevel pages: \"equal: N pages\", or the count of pages of\n"
    "      each, or one line for each page that differs, \"page 3: differ: ...\".\n"
    "\n"
    "  imagorix --help\n"
    "      Shows this text.\n"
    "\n"
    "  imagorix --version\n"
    "      Shows the version.\n"
    "\n"
    "Exit status: 0 on success, 1 on any error.\n";

[[noreturn]] void falha(const std::string& msg) {
  std::fprintf(stderr, "Error: %s\nRun 'imagorix --help' for usage.\n", msg.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------- classes

// The classes by their names on the command line, and in words for the
// help, as images and as the frames of sequences.
struct NOMECLASSE {
  CLASSE classe;
  const char* nome;
  const char* imagem;
  const char* quadros;
};
constexpr NOMECLASSE NOMES[] = {
    {CLASSE::BIN, "bin", "binary", ""},
    {CLASSE::GRY, "gry", "grey", "grey frames"},
    {CLASSE::COR, "cor", "colour", "colour frames"},
    {CLASSE::SHT, "sht", "16-bit grey", "16-bit frames"},
    {CLASSE::FLT, "flt", "real", "real frames"},
    {CLASSE::DBL, "dbl", "double", ""},
    {CLASSE::CPX, "cpx", "complex", "complex frames"},
};

std::optional<CLASSE> classe_chamada(const std::string& nome) {
  for (const NOMECLASSE& e : NOMES)
    if (nome == e.nome) return e.classe;
  return std::nullopt;
}

std::string nome_de(CLASSE c) {
  for (const NOMECLASSE& e : NOMES)
    if (e.classe == c) return e.nome;
  return "?";
}

template <class... I>
struct LISTA {};
using IMAGENS = LISTA<IMGBIN, IMGGRY, IMGCOR, IMGSHT, IMGFLT, IMGDBL, IMGCPX>;
using SEQUENCIAS = LISTA<I3DGRY, I3DCOR, I3DSHT, I3DFLT, I3DCPX>;

// Calls f.operator()<I>() with the class I of the list whose value is c;
// false when the list has none.
template <class... I, class F>
bool com(LISTA<I...>, CLASSE c, F&& f) {
  return ((classe_de<I> == c ? (f.template operator()<I>(), true) : false) || ...);
}

// Whether class c of the list writes files of type tipo.
template <class L>
bool escreve_em(L lista, CLASSE c, int tipo) {
  bool sim = false;
  com(lista, c, [&]<class I>() { sim = escreve<I>(tipo); });
  return sim;
}

// When the input's class cannot write OUT's format, the first of these that
// can (for sequences, also one the frames convert to): grey first, the
// plainest picture of the formats of pages; binary for the formats only it
// writes; real for native files, to which every class converts.
constexpr CLASSE PREFERIDAS[] = {CLASSE::GRY, CLASSE::COR, CLASSE::BIN, CLASSE::FLT,
                                 CLASSE::SHT, CLASSE::DBL, CLASSE::CPX};

// ------------------------------------------------------------------ help

// The suffixes class c of the list writes, in the order of the library's
// table, each type once (by its first suffix), and the TGA series of a name
// without a suffix.
template <class L>
std::string sufixos_escritos(L lista, CLASSE c) {
  std::string s;
  std::vector<int> vistos;
  for (const SUFIXOTIPO& e : SufixosTipo()) {
    if (std::find(vistos.begin(), vistos.end(), e.tipo) != vistos.end()) continue;
    vistos.push_back(e.tipo);
    if (!escreve_em(lista, c, e.tipo)) continue;
    if (!s.empty()) s += ' ';
    s += e.suf;
  }
  if (escreve_em(lista, c, TIPO_SEMSUF)) s += s.empty() ? "TGA series" : ", TGA series";
  return s;
}

// A row of the help's tables: the name, the words padded to a column, the
// suffixes.
std::string linha(const char* nome, const std::string& palavras, int largura, const std::string& sufixos) {
  std::string l = "        ";
  l += nome;
  l += "  ";
  l += palavras;
  l.append(static_cast<std::size_t>(std::max(1, largura - static_cast<int>(palavras.size()))), ' ');
  l += sufixos;
  l += '\n';
  return l;
}

// The names of the classes of PREFERIDAS that the list has, as "a, b, c".
template <class L>
std::string preferidas(L lista) {
  std::string s;
  for (const CLASSE c : PREFERIDAS)
    if (com(lista, c, []<class>() {})) {
      s += s.empty() ? " " : ", ";
      s += nome_de(c);
    }
  return s;
}

std::string ajuda() {
  std::string a = AJUDA_INICIO;
  for (const NOMECLASSE& k : NOMES) a += linha(k.nome, k.imagem, 14, sufixos_escritos(IMAGENS{}, k.classe));
  a += AJUDA_PADRAO;
  a += preferidas(IMAGENS{});
  a += ".\n";
  a += AJUDA_SEQUENCIAS;
  for (const NOMECLASSE& k : NOMES)
    if (com(SEQUENCIAS{}, k.classe, []<class>() {}))
      a += linha(k.nome, k.quadros, 17, sufixos_escritos(SEQUENCIAS{}, k.classe));
  a += AJUDA_FIM_SEQUENCIAS;
  a += preferidas(SEQUENCIAS{});
  a += ".\n";
  a += AJUDA_FIM;
  return a;
}

// ------------------------------------------------------------- pictures

// The class a file holds. Sequences, which no image class holds, fall to
// grey, whose reader then refuses them in the library's words. The file is
// left at its start.
CLASSE classe_natural(int tipo, ARQLE& arq) { return ClasseTipo(arq, tipo).value_or(CLASSE::GRY); }

// The input's class when the output's format can be written from it, else
// the first of PREFERIDAS that writes it; when none does, the input's, which
// refuses it in the library's words.
CLASSE classe_padrao(int tipo, ARQLE& arq, const std::string& out) {
  const CLASSE natural = classe_natural(tipo, arq);
  const int saida = Sufixo(out).tipo;
  if (escreve_em(IMAGENS{}, natural, saida)) return natural;
  for (const CLASSE c : PREFERIDAS)
    if (escreve_em(IMAGENS{}, c, saida)) return c;
  return natural;
}

// ------------------------------------------------------------- sequences

bool existe(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

std::string numerado(const std::string& base, int i) {
  char n[16];
  std::snprintf(n, sizeof n, "%03d", i);
  return base + n + ".tga";
}

// A name that is no file, but the base of base000.tga, base001.tga, ...
bool serie_tga(const std::string& nome) { return !existe(nome) && existe(numerado(nome, 0)); }

int quadros_serie(const std::string& base) {
  int n = 0;
  while (n < 1000000 && existe(numerado(base, n))) ++n;
  return n;
}

// Whether frames of class S convert into class T (the same class does).
template <class T, class S>
constexpr bool converte_se() {
  using P = typename T::pixel;
  using Q = typename S::pixel;
  return std::same_as<P, Q> || detail::PIXCONV<P, Q>::existe;
}

bool converte(CLASSE de, CLASSE para) {
  bool sim = false;
  com(SEQUENCIAS{}, para, [&]<class T>() {
    com(SEQUENCIAS{}, de, [&]<class S>() { sim = converte_se<T, S>(); });
  });
  return sim;
}

// The class a sequence whose frames are of class natural is written from.
// --as names it, and must be a sequence class the frames convert to,
// whatever holds them. By default the input's own when OUT's format takes it,
// else the first of PREFERIDAS that writes it and that the frames convert
// to; when none does, the input's, which refuses OUT in the library's words
// before any frame is converted.
CLASSE sequencia_destino(CLASSE natural, const std::string& classe, const std::string& in,
                         const std::string& out) {
  if (!classe.empty()) {
    const std::optional<CLASSE> c = classe_chamada(classe);
    if (!c || !com(SEQUENCIAS{}, *c, []<class>() {}))
      falha("'" + classe + "' is not a sequence class (use gry, cor, sht, flt or cpx)");
    if (!converte(natural, *c))
      falha(in + " holds " + nome_de(natural) + " frames, which do not convert to " + classe);
    return *c;
  }
  const int saida = Sufixo(out).tipo;
  if (escreve_em(SEQUENCIAS{}, natural, saida)) return natural;
  for (const CLASSE c : PREFERIDAS)
    if (escreve_em(SEQUENCIAS{}, c, saida) && converte(natural, c)) return c;
  return natural;
}

// Writes sequence s to out from class destino, its frames converted by the
// image rules when that is another class (sequencia_destino chose one they
// convert to).
template <class S>
void grava_sequencia(const S& s, CLASSE destino, const std::string& out) {
  com(SEQUENCIAS{}, destino, [&]<class T>() {
    using P = typename T::pixel;
    using Q = typename S::pixel;
    if constexpr (std::same_as<P, Q>) {
      imp(s, out);
    } else if constexpr (detail::PIXCONV<P, Q>::existe) {
      T t(s.nf(), s.nl(), s.nc());
      for (int i = 0; i < s.nf(); ++i) t(i) = IMG<P>(s(i));
      imp(t, out);
    } else {
      imp(s, out);
    }
  });
}

// An AVI copied into an AVI of its own class, one frame at a time: the
// output is what reading the clip whole and writing it would give, messages
// included, in the memory of one frame. The writer starts with the first
// frame when it will take the clip's sizes; when it will not, the file is
// read to its end first and the writer then refuses the sizes, as it would
// after a whole reading.
template <class P>
class COPIA_AVI final : public RECEPTORAVI<P> {
 public:
  explicit COPIA_AVI(const std::string& out) : out_(out) {}
  void inicio(int nf, int nl, int nc, int fd) override {
    nf_ = nf;
    nl_ = nl;
    nc_ = nc;
    fd_ = fd;
  }
  IMG<P>& quadro(int) override {
    if (!w_ && IMPAVI<P>::aceita(nf_, nl_, nc_, fd_)) w_.emplace(out_, nf_, nl_, nc_, fd_);
    q_.resize(nl_, nc_);
    return q_;
  }
  void pronto(int) override {
    if (w_) w_->poe(q_);
  }
  void fim() override {
    if (!w_) w_.emplace(out_, nf_, nl_, nc_, fd_);
    w_->fecha();
  }

 private:
  std::string out_;
  std::optional<IMPAVI<P>> w_;
  IMG<P> q_;
  int nf_ = 0, nl_ = 0, nc_ = 0, fd_ = 250000;
};

int convert_sequencia(ARQLE& arq, int t, const std::string& classe, const std::string& out) {
  const CLASSE natural = *ClasseSeq(t);
  const CLASSE destino = sequencia_destino(natural, classe, arq.nome(), out);
  if ((t == TIPO_AVI8 || t == TIPO_AVI24) && Sufixo(out).tipo == TIPO_AVI8 && destino == natural) {
    arq.solta();
    if (t == TIPO_AVI24) {
      COPIA_AVI<COR> r(out);
      LeAvi(r, arq);
    } else {
      COPIA_AVI<BYTE> r(out);
      LeAvi(r, arq);
    }
    return 0;
  }
  com(SEQUENCIAS{}, natural, [&]<class S>() {
    S s;
    le(s, arq);
    grava_sequencia(s, destino, out);
  });
  return 0;
}

int convert_serie(const std::string& base, const std::string& classe, const std::string& out) {
  // A series is read as grey or colour frames, colour when its first frame
  // is a colour picture.
  ARQLE primeiro(numerado(base, 0), "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  const bool cor = classe_natural(TipoImg(primeiro), primeiro) == CLASSE::COR;
  const CLASSE natural = cor ? CLASSE::COR : CLASSE::GRY;
  const CLASSE destino = sequencia_destino(natural, classe, base, out);
  com(LISTA<I3DGRY, I3DCOR>{}, natural, [&]<class S>() {
    S s;
    s.LeTga(base);
    grava_sequencia(s, destino, out);
  });
  return 0;
}

// --------------------------------------------------------------- commands

// ------------------------------------------------------------- documents

// The pages of a document of type t, when it is one: every PDF, and a TIFF
// of more than one page (read by name; a TIFF coming through a pipe is
// taken as one page, which the single-page reader checks). 0 otherwise.
int paginas_documento(int t, const std::string& nome, ARQLE& arq) {
  if (t == TIPO_PDF) return -1;  // always a document; its pages are counted as it is read
  if (t != TIPO_TIFF || arq.resta() < 0) return 0;
  LEDOC doc(nome, LEDOC::CONVERTIDA);
  return doc.paginas() > 1 ? doc.paginas() : 0;
}

std::string paginas_em_palavras(int n) { return std::to_string(n) + (n == 1 ? " page" : " pages"); }

int convert_documento(ARQLE& arq, const std::string& out) {
  LEDOC doc(arq, LEDOC::CONVERTIDA);
  IMPDOC w(out, doc);
  for (int i = 0; i < doc.paginas(); ++i) {
    const PAGINA p = doc.exige(i);
    w.poe(p.img, p.res);
  }
  w.fecha();
  return 0;
}

int compare_documentos(ARQLE& fa, ARQLE& fb) {
  LEDOC a(fa, LEDOC::CONVERTIDA), b(fb, LEDOC::CONVERTIDA);
  if (a.paginas() != b.paginas()) {
    std::printf("differ: %s and %s\n", paginas_em_palavras(a.paginas()).c_str(),
                paginas_em_palavras(b.paginas()).c_str());
    return 1;
  }
  int status = 0;
  for (int i = 0; i < a.paginas(); ++i) {
    const PAGINA x = a.exige(i), y = b.exige(i);
    if (x.img.nl() != y.img.nl() || x.img.nc() != y.img.nc()) {
      std::printf("page %d: differ: sizes %d x %d and %d x %d\n", i + 1, x.img.nl(), x.img.nc(), y.img.nl(),
                  y.img.nc());
      status = 1;
      continue;
    }
    long long n = 0;
    int l0 = -1, c0 = -1;
    for (int l = 0; l < x.img.nl(); ++l)
      for (int c = 0; c < x.img.nc(); ++c)
        if (x.img.get(l, c) != y.img.get(l, c) && n++ == 0) l0 = l, c0 = c;
    if (n) {
      std::printf("page %d: differ: %lld of %lld pixels, the first at row %d, column %d\n", i + 1, n,
                  static_cast<long long>(x.img.nl()) * x.img.nc(), l0, c0);
      status = 1;
    }
  }
  if (status == 0) std::printf("equal: %s\n", paginas_em_palavras(a.paginas()).c_str());
  return status;
}

int tipo(const std::vector<std::string>& a) {
  if (a.size() != 1) falha("type needs exactly one file name");
  if (serie_tga(a[0])) {
    std::printf("%d TGA series of %d frames\n", TIPO_SEMSUF, quadros_serie(a[0]));
    return 0;
  }
  ARQLE arq(a[0], "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  const int t = TipoImg(arq);
  int n = paginas_documento(t, a[0], arq);
  if (n < 0) n = LEDOC(arq).paginas();
  if (n > 0) std::printf("%d %s of %s\n", t, NomeTipo(t), paginas_em_palavras(n).c_str());
  else std::printf("%d %s\n", t, NomeTipo(t));
  return 0;
}

// What --threshold asks for.
struct LIMIAR {
  enum Modo { NENHUM, NIVEL, OTSU, SAUVOLA } modo = NENHUM;
  int nivel = 128;
  int janela = SAUVOLA_JANELA;
  double k = SAUVOLA_K;
};

const char* const LIMIAR_USO = "--threshold needs a level from 0 to 255, otsu, or sauvola[:W[:K]]";

// A whole number of at most digitos digits, and nothing else.
bool inteiro(const std::string& s, std::size_t digitos, int& v) {
  if (s.empty() || s.size() > digitos) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  v = std::atoi(s.c_str());
  return true;
}

// K of sauvola:W:K: digits with at most one point among them, and nothing
// else.
bool decimal(const std::string& s, double& v) {
  if (s.empty() || s == "." || s.size() > 12 || std::count(s.begin(), s.end(), '.') > 1) return false;
  for (const char c : s)
    if ((c < '0' || c > '9') && c != '.') return false;
  v = std::strtod(s.c_str(), nullptr);
  return true;
}

LIMIAR le_limiar(const std::string& s) {
  LIMIAR x;
  if (s == "otsu") {
    x.modo = LIMIAR::OTSU;
  } else if (s == "sauvola" || s.starts_with("sauvola:")) {
    x.modo = LIMIAR::SAUVOLA;
    if (s.size() > 7) {
      const std::string resto = s.substr(8);
      const std::size_t p = resto.find(':');
      const bool ok = inteiro(resto.substr(0, p), 4, x.janela) &&
                      (p == std::string::npos || decimal(resto.substr(p + 1), x.k));
      if (!ok || x.janela < 3 || x.janela > 1001 || x.janela % 2 == 0 || x.k > 1)
        falha("sauvola:W:K needs an odd window W from 3 to 1001 pixels and a K from 0 to 1");
    }
  } else {
    x.modo = LIMIAR::NIVEL;
    if (!inteiro(s, 3, x.nivel) || x.nivel > 255) falha(LIMIAR_USO);
  }
  return x;
}

// A grey or colour page made bilevel at a level, at Otsu's or at Sauvola's
// threshold.
int convert_limiar(ARQLE& arq, int t, const LIMIAR& limiar, const std::string& out) {
  const auto binariza_em = [&]<class I>() {
    I img;
    le(img, arq);
    if (limiar.modo == LIMIAR::SAUVOLA) {
      std::printf("sauvola threshold: window %d, k %g\n", limiar.janela, limiar.k);
      imp(sauvola(img, limiar.janela, limiar.k), out);
      return;
    }
    const int nivel = limiar.modo == LIMIAR::OTSU ? limiar_otsu(img) : limiar.nivel;
    if (limiar.modo == LIMIAR::OTSU) std::printf("otsu threshold: %d\n", nivel);
    imp(binariza(img, nivel), out);
  };
  if (classe_natural(t, arq) == CLASSE::COR)
    binariza_em.operator()<IMGCOR>();
  else
    binariza_em.operator()<IMGGRY>();
  return 0;
}

int convert(std::vector<std::string> a) {
  std::string classe;
  LIMIAR limiar;
  while (!a.empty() && (a[0] == "--as" || a[0] == "--threshold")) {
    if (a[0] == "--as") {
      if (a.size() < 2) falha("--as needs a class: bin, gry, cor, sht, flt, dbl or cpx");
      classe = a[1];
    } else {
      if (a.size() < 2) falha(LIMIAR_USO);
      limiar = le_limiar(a[1]);
    }
    a.erase(a.begin(), a.begin() + 2);
  }
  const bool limiariza = limiar.modo != LIMIAR::NENHUM;
  if (limiariza && !classe.empty() && classe != "bin")
    falha("--threshold writes a bilevel page: --as can only be bin with it");
  if (a.size() != 2) falha("convert needs an input and an output file name");
  const std::string& in = a[0];
  const std::string& out = a[1];
  if (!classe.empty() && !classe_chamada(classe))
    falha("unknown class '" + classe + "' (use bin, gry, cor, sht, flt, dbl or cpx)");
  if (serie_tga(in)) {
    if (limiariza) falha("--threshold takes an image, not a sequence");
    return convert_serie(in, classe, out);
  }

  // The input is opened and its type found once: the type decides the
  // class, and the same open file is then read, so that a pipe works too.
  ARQLE arq(in, "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  const int t = TipoImg(arq);
  if (ClasseSeq(t)) {
    if (limiariza) falha("--threshold takes an image, not a sequence");
    return convert_sequencia(arq, t, classe, out);
  }
  if (paginas_documento(t, in, arq) != 0 || Sufixo(out).tipo == TIPO_PDF) {
    if (limiariza) falha("--threshold takes a page, not a document");
    if (!classe.empty() && classe != "bin") falha("a document's pages are bilevel: --as can only be bin with it");
    return convert_documento(arq, out);
  }
  if (limiariza) return convert_limiar(arq, t, limiar, out);
  const CLASSE c = classe.empty() ? classe_padrao(t, arq, out) : *classe_chamada(classe);
  com(IMAGENS{}, c, [&]<class I>() {
    I img;
    le(img, arq);
    imp(img, out);
  });
  return 0;
}

// The first differing pixel of two pictures of one size, row by row, and how
// many differ.
struct DIFERENCA {
  long long n = 0;
  int l = -1, c = -1;
};

DIFERENCA diferencas(const IMGBIN& a, const IMGBIN& b) {
  DIFERENCA d;
  for (int l = 0; l < a.nl(); ++l)
    for (int c = 0; c < a.nc(); ++c)
      if (a.get(l, c) != b.get(l, c) && d.n++ == 0) d.l = l, d.c = c;
  return d;
}

template <class P>
DIFERENCA diferencas(const IMG<P>& a, const IMG<P>& b) {
  DIFERENCA d;
  for (int l = 0; l < a.nl(); ++l) {
    const P* x = a.row(l);
    const P* y = b.row(l);
    for (int c = 0; c < a.nc(); ++c)
      if (!(x[c] == y[c]) && d.n++ == 0) d.l = l, d.c = c;
  }
  return d;
}

int compare(const std::vector<std::string>& a) {
  if (a.size() != 2) falha("compare needs two file names");
  ARQLE fa(a[0], "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  const int ta = TipoImg(fa);
  ARQLE fb(a[1], "rb", TIPO_ABERTURA, TIPO_BUFFER, ARQLE::VOLTA);
  const int tb = TipoImg(fb);
  if (ClasseSeq(ta) || ClasseSeq(tb)) falha("compare takes images, not sequences");
  if (paginas_documento(ta, a[0], fa) != 0 || paginas_documento(tb, a[1], fb) != 0) return compare_documentos(fa, fb);
  // The richer of the two classes, so that nothing either holds is lost:
  // bilevel, grey, colour; other classes are compared as they are when both
  // are of one, else as doubles.
  const CLASSE ca = classe_natural(ta, fa), cb = classe_natural(tb, fb);
  const auto posto = [](CLASSE c) {
    return c == CLASSE::BIN ? 0 : c == CLASSE::GRY ? 1 : c == CLASSE::COR ? 2 : -1;
  };
  CLASSE classe = ca == cb ? ca : CLASSE::DBL;
  if (ca != cb && posto(ca) >= 0 && posto(cb) >= 0) classe = posto(ca) > posto(cb) ? ca : cb;
  int status = 0;
  com(IMAGENS{}, classe, [&]<class I>() {
    I x, y;
    le(x, fa);
    le(y, fb);
    if (x.nl() != y.nl() || x.nc() != y.nc()) {
      std::printf("differ: sizes %d x %d and %d x %d\n", x.nl(), x.nc(), y.nl(), y.nc());
      status = 1;
      return;
    }
    const DIFERENCA d = diferencas(x, y);
    if (d.n == 0) {
      std::printf("equal: %d x %d pixels\n", x.nl(), x.nc());
      return;
    }
    std::printf("differ: %lld of %lld pixels, the first at row %d, column %d\n", d.n,
                static_cast<long long>(x.nl()) * x.nc(), d.l, d.c);
    status = 1;
  });
  return status;
}

// What was printed must have reached the standard output.
int fim(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("Error: cannot write to the standard output\n", stderr);
    return 1;
  }
  return status;
}

int comando(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) falha("no command given");
  const std::string& cmd = args[0];
  const std::vector<std::string> resto(args.begin() + 1, args.end());
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(ajuda().c_str(), stdout);
    return fim(0);
  }
  if (cmd == "--version") {
    std::puts("imagorix " IMAGORIX_VERSION);
    return fim(0);
  }
  if (cmd == "type") return fim(tipo(resto));
  if (cmd == "convert") return fim(convert(resto));
  if (cmd == "compare") return fim(compare(resto));
  falha("unknown command '" + cmd + "'");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return comando(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out where no size could be checked first: one line, as
    // every error, once the files being written are removed. Nothing here
    // may allocate.
    std::fflush(stdout);
    std::fputs("Error: out of memory\n", stderr);
    return 1;
  }
}
