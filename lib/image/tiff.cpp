// TIFF files, through libtiff.
#include "image/tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "base/bitref.h"
#include "base/erro.h"
#include "base/paralelo.h"
#include "image/lebloco.h"
#include "image/limite.h"
#include "image/linhabin.h"
#include "image/pixels.h"
#include "image/tiffmem.h"

namespace imagorix {

namespace detail {

namespace {

// A second reader of a file in memory, with a place of its own: another
// thread decodes some of the page's strips through it.
struct VISTA {
  const MEMORIA* m;
  std::uint64_t pos = 0;
};

const std::vector<unsigned char>& bytes(const MEMORIA& m) { return m.b; }
const std::vector<unsigned char>& bytes(const VISTA& v) { return v.m->b; }

// Reading, seeking and the size, alike for the file and for a second
// reader of it (M is MEMORIA or VISTA).
template <class M> tmsize_t le_de(thandle_t h, void* p, tmsize_t n) {
  auto* m = static_cast<M*>(h);
  const auto& b = bytes(*m);
  if (n <= 0 || m->pos >= b.size()) return 0;
  const std::uint64_t k = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), b.size() - m->pos);
  std::memcpy(p, b.data() + m->pos, k);
  m->pos += k;
  return static_cast<tmsize_t>(k);
}

template <class M> toff_t busca_de(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<M*>(h);
  std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? bytes(*m).size() : 0;
  const std::uint64_t novo = base + off;  // libtiff's offsets are unsigned; SEEK_CUR/END go forward
  // A seek far past the end cannot be honoured without allocating for it.
  if (novo > (std::uint64_t{1} << 40)) return static_cast<toff_t>(-1);
  m->pos = novo;
  return novo;
}

template <class M> toff_t tamanho_de(thandle_t h) { return bytes(*static_cast<M*>(h)).size(); }

constexpr TIFFReadWriteProc le_mem = le_de<MEMORIA>;

tmsize_t escreve_mem(thandle_t h, void* p, tmsize_t n) {
  auto* m = static_cast<MEMORIA*>(h);
  if (n <= 0) return 0;
  const std::uint64_t fim = m->pos + static_cast<std::uint64_t>(n);
  if (fim > m->b.size()) m->b.resize(fim);
  std::memcpy(m->b.data() + m->pos, p, static_cast<std::size_t>(n));
  m->pos = fim;
  return n;
}

tmsize_t escreve_nada(thandle_t, void*, tmsize_t) { return 0; }  // a second reader never writes
int fecha_mem(thandle_t) { return 0; }
int mapa_mem(thandle_t, void**, toff_t*) { return 0; }
void desmapa_mem(thandle_t, void*, toff_t) {}

// The codec's last error message, for the line that ends the program.
// Each thread keeps its own: the strips of a page are coded on several
// (libtiff's handlers are process-wide and called on the thread that works).
thread_local std::string ultimo_erro;
// While pixels are decoded, a warning is a damaged picture (a strip cut
// short, a bad code): the decoder would go on and fill the rest with white.
// Warnings about the directory (a private tag, a missing field it can work
// out) are not, and stay silent.
thread_local bool decodificando = false;
thread_local std::string aviso_decodificacao;

std::string mensagem(const char* modulo, const char* fmt, va_list ap) {
  char buf[512];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  return (modulo && *modulo ? std::string(modulo) + ": " : std::string()) + buf;
}

void erro_tiff(const char* modulo, const char* fmt, va_list ap) { ultimo_erro = mensagem(modulo, fmt, ap); }

void aviso_tiff(const char* modulo, const char* fmt, va_list ap) {
  if (decodificando && aviso_decodificacao.empty()) aviso_decodificacao = mensagem(modulo, fmt, ap);
}

// Who reads, for the messages: the TIFF reader, or the PDF reader decoding
// a page's CCITT data.
const char* leitor = "LeTiff";

// Marks the decoding of pixels, however it is left.
struct DECODIFICANDO {
  DECODIFICANDO() {
    decodificando = true;
    aviso_decodificacao.clear();
  }
  ~DECODIFICANDO() { decodificando = false; }
};

struct OPCOES {
  TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
  ~OPCOES() { TIFFOpenOptionsFree(o); }
};

// After each decoded piece: an error or a warning of the decoder ends here.
void confere_leitura(bool ok) {
  if (!ok) falha_tiff(leitor, "Leitura TIFF");
  if (!aviso_decodificacao.empty()) erro(std::string("Erro ") + leitor + " - " + aviso_decodificacao);
}

// Files read through a pipe are taken up to this size.
constexpr std::uint64_t MAX_ARQUIVO = std::uint64_t{1} << 31;

inline BYTE reduz16(std::uint16_t v) { return static_cast<BYTE>((v * 255u + 32767u) / 65535u); }

// Rows decoded in chunks through the general RGBA path, for every layout the
// scanline path does not take (tiles, palettes, other colour models, alpha),
// each chunk put into the page as it arrives. Premultiplied samples over
// white: c + (255 - a). Gives whether some pixel was not fully opaque.
bool le_rgba(TIFF* t, std::uint32_t nc, std::uint32_t nl, FOLHA& f) {
  char msg[1024] = {};
  if (!TIFFRGBAImageOK(t, msg)) erro(std::string("Erro ") + leitor + " - " + msg);
  TIFFRGBAImage img;
  if (!TIFFRGBAImageBegin(&img, t, 0, msg)) erro(std::string("Erro ") + leitor + " - " + msg);
  struct FIM {
    TIFFRGBAImage& i;
    ~FIM() { TIFFRGBAImageEnd(&i); }
  } fim{img};
  img.req_orientation = ORIENTATION_TOPLEFT;
  constexpr std::uint32_t BLOCO = 64;
  std::vector<std::uint32_t> raster;
  bool transparente = false;
  for (std::uint32_t r0 = 0; r0 < nl; r0 += BLOCO) {
    const std::uint32_t k = std::min(BLOCO, nl - r0);
    raster.assign(static_cast<std::size_t>(nc) * k, 0);
    img.row_offset = static_cast<int>(r0);
    img.col_offset = 0;
    confere_leitura(TIFFRGBAImageGet(&img, raster.data(), nc, k) != 0);
    const std::uint32_t* p = raster.data();
    for (std::uint32_t r = r0; r < r0 + k; ++r) {
      BYTE* g = f.tipo == FOLHA::CINZA ? f.gry.row(static_cast<int>(r)) : nullptr;
      COR* c = f.tipo == FOLHA::COLORIDA ? f.cor.row(static_cast<int>(r)) : nullptr;
      for (std::uint32_t j = 0; j < nc; ++j, ++p) {
        const unsigned a = TIFFGetA(*p), branco = 255 - a;
        transparente |= a != 255;
        const auto sobre = [&](unsigned v) { return static_cast<BYTE>(std::min(255u, v + branco)); };
        if (g) g[j] = sobre(TIFFGetR(*p));
        else c[j] = COR{sobre(TIFFGetR(*p)), sobre(TIFFGetG(*p)), sobre(TIFFGetB(*p))};
      }
    }
  }
  return transparente;
}

// Fax codes decode a row as runs of alternating colours, the first white,
// which libtiff hands to a fill function: this one puts them straight into
// the words of an image row instead of as bytes to be converted afterwards.
// The row is cleared, then the runs of the colour that is 1 in the image
// (white when BRANCO_UM) are set, a word at a time. Like libtiff's own, it
// cuts runs that would pass the row's end, in place (the decoder keeps the
// runs for the next row), and pads an odd count.
template <bool BRANCO_UM>
void preenche_palavras(unsigned char* buf, std::uint32_t* runs, std::uint32_t* erun, std::uint32_t lastx) {
  auto* w = reinterpret_cast<std::uint32_t*>(buf);  // an image row, given to TIFFReadScanline
  if ((erun - runs) & 1) *erun++ = 0;
  std::fill(w, w + ((lastx + 31) >> 5), 0u);
  // Sets the row's pixels [de, ate); pixel 0 is the first word's top bit.
  const auto uns = [w](std::uint32_t de, std::uint32_t ate) {
    if (de >= ate) return;
    const std::uint32_t a = de >> 5, b = (ate - 1) >> 5;
    const std::uint32_t ma = ~0u >> (de & 31), mb = ~0u << (31 - ((ate - 1) & 31));
    if (a == b) {
      w[a] |= ma & mb;
      return;
    }
    w[a] |= ma;
    std::fill(w + a + 1, w + b, ~0u);
    w[b] |= mb;
  };
  std::uint32_t x = 0;
  for (; runs < erun; runs += 2) {
    for (int cor = 0; cor < 2; ++cor) {
      if (x + runs[cor] > lastx || runs[cor] > lastx) runs[cor] = lastx - x;
      if ((cor == 0) == BRANCO_UM) uns(x, x + runs[cor]);
      x += runs[cor];
    }
  }
  if (BRANCO_UM) uns(x, lastx);  // nothing is left for a well-formed row
}

using PREENCHE = void (*)(unsigned char*, std::uint32_t*, std::uint32_t*, std::uint32_t);

// Rows in each strip of a CCITT G4 page. Strips are coded apart, each from
// a white reference row, so that several threads code and decode one page,
// and a reader can take a part of the page without the rest.
constexpr int LINHAS_FAIXA_G4 = 512;

// Pages from this many pixels on are coded and decoded by strips on several
// threads, when they have several strips: below it, starting threads costs
// more than it saves.
constexpr std::uint64_t PIXELS_PARALELO = std::uint64_t{1} << 20;

// The threads a page of nl x nc pixels in this many strips is coded or
// decoded on: 1 when it is not worth sharing.
int fios_da_pagina(std::uint32_t faixas, std::uint64_t nl, std::uint64_t nc) {
  if (nl * nc < PIXELS_PARALELO) return 1;
  return static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(Fios()), std::max(faixas, 1u)));
}

// The codec's last message, or padrao when it gave none.
std::string ou_ultimo(const char* padrao) { return ultimo_erro.empty() ? padrao : ultimo_erro; }

// Rows [r0, r1) of a fax page through t, its fill function set, straight
// into img's rows. Gives what went wrong, the text that follows
// "Erro <leitor> - ", or nothing.
std::string linhas_fax(TIFF* t, IMGBIN& img, std::uint32_t r0, std::uint32_t r1) {
  const std::uint32_t final = mascara_final(img.nc());
  const int w = img.wpr();
  DECODIFICANDO d;
  for (std::uint32_t r = r0; r < r1; ++r) {
    std::uint32_t* linha = img.row(static_cast<int>(r));
    if (TIFFReadScanline(t, reinterpret_cast<unsigned char*>(linha), r, 0) < 0) return ou_ultimo("Leitura TIFF");
    linha[w - 1] &= final;
    if (!aviso_decodificacao.empty()) return aviso_decodificacao;
  }
  return {};
}

bool fax(TIFF* t) {
  std::uint16_t comp = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &comp);
  return comp == COMPRESSION_CCITTRLE || comp == COMPRESSION_CCITTFAX3 || comp == COMPRESSION_CCITTFAX4 ||
         comp == COMPRESSION_CCITTRLEW;
}

// The fields the reader goes by, of the current directory.
struct CAMPOS {
  std::uint32_t nc = 0, nl = 0;
  std::uint16_t bps = 1, spp = 1, foto = PHOTOMETRIC_MINISWHITE;
  bool linhas = false;  // read by scanlines: strips of one grey or bilevel sample
  FOLHA::Tipo tipo = FOLHA::CINZA;
};

CAMPOS campos(TIFF* t) {
  CAMPOS k;
  if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &k.nc) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &k.nl))
    falha_tiff(leitor, "Tamanho ausente");
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &k.bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &k.spp);
  if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &k.foto))
    k.foto = k.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  if (!detail::pixels_cabem(k.nl, k.nc) || k.nl == 0 || k.nc == 0) erro(std::string("Erro ") + leitor + " - Tamanho invalido");
  const bool preto_branco = k.foto == PHOTOMETRIC_MINISWHITE || k.foto == PHOTOMETRIC_MINISBLACK;
  k.linhas = !TIFFIsTiled(t) && k.spp == 1 && preto_branco && (k.bps == 1 || k.bps == 8 || k.bps == 16);
  k.tipo = k.linhas && k.bps == 1 ? FOLHA::BINARIA : preto_branco ? FOLHA::CINZA : FOLHA::COLORIDA;
  return k;
}

void vai_para(TIFF* t, tdir_t i) {
  if (!TIFFSetDirectory(t, i)) falha_tiff(leitor, "Arquivo TIFF invalido");
}

// The resolution of the current directory: X/YResolution in the unit
// ResolutionUnit names (inch by default); unknown without a unit (the two
// values then give only the pixels' shape) or without both values.
RESOLUCAO resolucao(TIFF* t) {
  float x = 0, y = 0;
  std::uint16_t unidade = RESUNIT_INCH;
  if (!TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(t, TIFFTAG_YRESOLUTION, &y)) return {};
  TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unidade);
  const double fator = unidade == RESUNIT_INCH ? 1 : unidade == RESUNIT_CENTIMETER ? 2.54 : 0;
  return resolucao_valida(x * fator, y * fator);
}

// Bits a pixel of each kind of page takes in memory.
constexpr int BITS_FOLHA[] = {1, 8, 24};

// Fax codes spend at least one bit on every row, so a bilevel page cannot
// have more rows than eight times its coded bytes: a damaged or crafted
// header claiming more is refused before anything is decoded.
void confere_ccitt(TIFF* t, std::uint32_t nl) {
  if (!fax(t)) return;
  const std::uint32_t pedacos = TIFFIsTiled(t) ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < pedacos; ++i) total += TIFFGetStrileByteCount(t, i);
  if (std::uint64_t{nl} > 8 * total)
    erro(std::string("Erro ") + leitor + " - " + std::to_string(nl) + " linhas nao cabem em " + std::to_string(total) +
         " bytes de dados CCITT");
}

TIFF* abre_vista(VISTA& v);

// A fax page of the current directory into img. A page of several strips
// is decoded by strips on several threads, each through a reader of its
// own (the file is in memory, and strips are coded apart), each taking the
// next strip as it is free. The first damaged strip in the order of the
// rows is the one reported, with the line one reader going through gives.
void decodifica_fax(TIFF* t, IMGBIN& img, PREENCHE preenche) {
  const auto nl = static_cast<std::uint32_t>(img.nl());
  const std::uint32_t faixas = TIFFNumberOfStrips(t);
  std::uint32_t rps = nl;
  TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
  const int fios = fios_da_pagina(faixas, nl, static_cast<std::uint64_t>(img.nc()));
  // A second reader needs the bytes: only a file opened by abre_tiff has them.
  if (fios < 2 || rps == 0 || TIFFIsTiled(t) || TIFFGetReadProc(t) != le_mem) {
    const std::string falha = linhas_fax(t, img, 0, nl);
    if (!falha.empty()) erro(std::string("Erro ") + leitor + " - " + falha);
    return;
  }
  const auto* m = static_cast<const MEMORIA*>(TIFFClientdata(t));
  const tdir_t dir = TIFFCurrentDirectory(t);
  std::vector<std::string> falhas(faixas);
  std::atomic<std::uint32_t> proxima{0}, primeira_falha{faixas};
  em_paralelo(fios, [&](int k) {
    VISTA v{m};
    TIF outro;
    TIFF* h = t;
    if (k > 0) {
      // A reader that cannot be had leaves its strips to the others.
      outro.t = abre_vista(v);
      if (!outro.t || !TIFFSetDirectory(outro.t, dir) || !TIFFSetField(outro.t, TIFFTAG_FAXFILLFUNC, preenche)) return;
      h = outro.t;
    }
    for (std::uint32_t i; (i = proxima.fetch_add(1)) < faixas && i < primeira_falha;) {
      const std::uint32_t r0 = i * rps, r1 = std::min(nl, r0 + rps);
      falhas[i] = linhas_fax(h, img, r0, r1);
      if (!falhas[i].empty()) {
        // Strips after a damaged one no longer matter.
        std::uint32_t antes = primeira_falha;
        while (i < antes && !primeira_falha.compare_exchange_weak(antes, i)) {
        }
      }
    }
  });
  for (const std::string& f : falhas)
    if (!f.empty()) erro(std::string("Erro ") + leitor + " - " + f);
}

// The page of the current directory.
FOLHA le_folha(TIFF* t, const CAMPOS& k) {
  const std::uint32_t nc = k.nc, nl = k.nl;
  confere_descompressao(leitor, nl, nc, BITS_FOLHA[k.tipo]);
  confere_ccitt(t, nl);

  FOLHA f;
  f.tipo = k.tipo;
  f.bits = k.foto == PHOTOMETRIC_PALETTE ? 16 : k.bps;  // a palette's entries have 16 bits
  f.res = resolucao(t);
  const int l = static_cast<int>(nl), c = static_cast<int>(nc);
  // Here 1 (or 255) is white: a file where 0 is white is inverted.
  const bool inverte = k.foto == PHOTOMETRIC_MINISWHITE;
  DECODIFICANDO d;
  if (k.linhas && k.bps == 1) {
    const std::size_t bytes = (std::size_t{nc} + 7) / 8;
    if (static_cast<std::size_t>(TIFFScanlineSize(t)) != bytes) falha_tiff(leitor, "Linha de tamanho invalido");
    f.bin.aloca(l, c);
    // A fax page is decoded straight into the image's rows (see above);
    // the row's words hold at least its bytes.
    const PREENCHE preenche = inverte ? preenche_palavras<true> : preenche_palavras<false>;
    if (fax(t) && TIFFSetField(t, TIFFTAG_FAXFILLFUNC, preenche)) {
      decodifica_fax(t, f.bin, preenche);
    } else {
      std::vector<unsigned char> buf(bytes);
      for (std::uint32_t r = 0; r < nl; ++r) {
        confere_leitura(TIFFReadScanline(t, buf.data(), r, 0) >= 0);
        bytes_para_palavras(buf.data(), bytes, f.bin.row(static_cast<int>(r)), c, inverte);
      }
    }
  } else if (k.linhas) {
    const std::size_t bytes = std::size_t{nc} * (k.bps / 8);
    if (static_cast<std::size_t>(TIFFScanlineSize(t)) != bytes) falha_tiff(leitor, "Linha de tamanho invalido");
    f.gry.aloca(l, c);
    std::vector<unsigned char> buf(bytes);
    for (std::uint32_t r = 0; r < nl; ++r) {
      confere_leitura(TIFFReadScanline(t, buf.data(), r, 0) >= 0);
      BYTE* g = f.gry.row(static_cast<int>(r));
      for (int j = 0; j < c; ++j) {
        BYTE v;
        if (k.bps == 8) {
          v = buf[j];
        } else {
          std::uint16_t x;
          std::memcpy(&x, buf.data() + 2 * j, 2);  // libtiff gives native order
          v = reduz16(x);
        }
        g[j] = inverte ? static_cast<BYTE>(255 - v) : v;
      }
    }
  } else {
    if (f.tipo == FOLHA::CINZA) f.gry.aloca(l, c);
    else f.cor.aloca(l, c);
    f.transparente = le_rgba(t, nc, nl, f);
  }
  return f;
}

// The one page of a file read by the single-page reader: a file of more
// pages is refused, since signing one page of a document alone would
// mislead (the documents layer reads those).
CAMPOS abre_pagina(MEMORIA& m, TIF& t) {
  prepara_tiff();
  t.t = abre_tiff(m, "rm");
  if (!t.t) falha_tiff("LeTiff", "Arquivo TIFF invalido");
  const tdir_t paginas = paginas_tiff(t.t);
  if (paginas > 1)
    erro("Erro LeTiff - Arquivo TIFF com " + std::to_string(paginas) +
         " paginas: so se le um arquivo de uma pagina (separe as paginas antes)");
  vai_para(t.t, 0);
  return campos(t.t);
}

// The fields of a page; rps rows a strip (0: libtiff's choice).
void campos_pagina(TIFF* t, int nl, int nc, int spp, int bps, int foto, int compressao, std::uint32_t rps,
                   RESOLUCAO res, int pagina, int paginas) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(nc));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(nl));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bps));
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(foto));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(compressao));
  TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (compressao == COMPRESSION_CCITTFAX4) TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  else TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps > 0 ? rps : TIFFDefaultStripSize(t, 0));
  if (res.conhecida()) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(res.x));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(res.y));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  if (paginas > 0) {
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(pagina), static_cast<std::uint16_t>(paginas));
  }
}

// A page written from rows given one at a time by linha(r, buffer), then
// its directory.
template <class L>
void escreve_pagina(TIFF* t, const char* quem, int nl, int nc, int spp, int bps, int foto, int compressao,
                    std::uint32_t rps, std::size_t bytes_linha, RESOLUCAO res, int pagina, int paginas, L linha) {
  campos_pagina(t, nl, nc, spp, bps, foto, compressao, rps, res, pagina, paginas);
  std::vector<unsigned char> buf(bytes_linha);
  for (int r = 0; r < nl; ++r) {
    linha(r, buf.data());
    if (TIFFWriteScanline(t, buf.data(), static_cast<std::uint32_t>(r), 0) < 0) falha_tiff(quem, "Escrita TIFF");
  }
  if (!TIFFWriteDirectory(t)) falha_tiff(quem, "Escrita TIFF");
}

}  // namespace

void prepara_tiff() {
  ultimo_erro.clear();
  decodificando = false;
  aviso_decodificacao.clear();
  TIFFSetErrorHandler(erro_tiff);
  TIFFSetWarningHandler(aviso_tiff);
}

namespace {

// A reader through the given procedures, with the limits every reader has.
TIFF* abre_leitura(thandle_t h, const char* modo, TIFFReadWriteProc le, TIFFReadWriteProc escreve, TIFFSeekProc busca,
                   TIFFSizeProc tamanho) {
  OPCOES op;
  if (!op.o) return nullptr;
  // No single buffer of the codec may exceed what a decoded page may take
  // (and a little more, for its tables): a directory claiming enormous
  // strips is refused before they are reserved.
  TIFFOpenOptionsSetMaxSingleMemAlloc(op.o, static_cast<tmsize_t>(
      std::min<std::size_t>(LimiteDescompressao(), std::size_t{PTRDIFF_MAX} / 2) + (std::size_t{1} << 20)));
  return TIFFClientOpenExt("memoria", modo, h, le, escreve, busca, fecha_mem, tamanho, mapa_mem, desmapa_mem, op.o);
}

TIFF* abre_vista(VISTA& v) {
  return abre_leitura(&v, "rm", le_de<VISTA>, escreve_nada, busca_de<VISTA>, tamanho_de<VISTA>);
}

}  // namespace

TIFF* abre_tiff(MEMORIA& m, const char* modo) {
  if (modo[0] == 'w')
    return TIFFClientOpen("memoria", modo, &m, le_mem, escreve_mem, busca_de<MEMORIA>, fecha_mem, tamanho_de<MEMORIA>,
                          mapa_mem, desmapa_mem);
  return abre_leitura(&m, modo, le_mem, escreve_mem, busca_de<MEMORIA>, tamanho_de<MEMORIA>);
}

void falha_tiff(const char* quem, const char* padrao) { erro(std::string("Erro ") + quem + " - " + ou_ultimo(padrao)); }

void carrega_tiff(ARQLE& arq, MEMORIA& m) {
  const long long resta = arq.resta();
  if (resta > 0) m.b.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(resta, MAX_ARQUIVO)));
  unsigned char buf[65536];
  std::size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, arq.arquivo())) > 0) {
    if (m.b.size() + k > MAX_ARQUIVO) erro("Erro LeTiff - Arquivo grande demais");
    m.b.insert(m.b.end(), buf, buf + k);
  }
}

tdir_t paginas_tiff(TIFF* t, bool inteiro) {
  ultimo_erro.clear();
  const tdir_t n = TIFFNumberOfDirectories(t);
  // The chain of directories broken (a file cut short): libtiff counts the
  // pages it reached and reports the rest as an error.
  if (inteiro && !ultimo_erro.empty()) falha_tiff("LeTiff", "Arquivo TIFF invalido");
  return n;
}

FOLHA le_pagina_tiff(TIFF* t, tdir_t i, const char* quem) {
  struct LEITOR {
    const char* antes = leitor;
    ~LEITOR() { leitor = antes; }
  } volta;
  leitor = quem;
  vai_para(t, i);
  return le_folha(t, campos(t));
}

FOLHA::Tipo tipo_pagina_tiff(TIFF* t, tdir_t i) {
  vai_para(t, i);
  return campos(t).tipo;
}

void escreve_pagina_g4(TIFF* t, const IMGBIN& img, RESOLUCAO res, const char* quem, int pagina, int paginas,
                       bool uma_faixa) {
  const int nl = img.nl(), nc = img.nc();
  const std::size_t bytes = (static_cast<std::size_t>(nc > 0 ? nc : 0) + 7) / 8;
  // 0 is white in the file.
  const auto linha = [&](int r, unsigned char* d) { palavras_para_bytes(img.row(r), nc, d, true); };
  const auto rps = static_cast<std::uint32_t>(uma_faixa ? nl : std::min(nl, LINHAS_FAIXA_G4));
  const std::uint32_t faixas = rps > 0 ? (static_cast<std::uint32_t>(nl) + rps - 1) / rps : 0;
  const int partes = fios_da_pagina(faixas, static_cast<std::uint64_t>(nl), static_cast<std::uint64_t>(nc));
  if (partes < 2) {
    escreve_pagina(t, quem, nl, nc, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, rps, bytes, res, pagina,
                   paginas, linha);
    return;
  }
  // Each part codes the strips it takes, as they come, into a file of its
  // own laid out like this page; their bytes then go into the page in
  // order, as they are. The file is the same as when one thread writes it.
  struct PARTE {
    MEMORIA m;
    // Written only for the strips it codes: dropped without its directory.
    std::unique_ptr<TIFF, void (*)(TIFF*)> r{nullptr, TIFFCleanup};
    std::string falha;
  };
  std::vector<PARTE> p(static_cast<std::size_t>(partes));
  std::vector<int> de(faixas);  // the part that coded each strip
  std::atomic<std::uint32_t> proxima{0};
  em_paralelo(partes, [&](int k) {
    PARTE& q = p[static_cast<std::size_t>(k)];
    q.r.reset(abre_tiff(q.m, "w"));
    if (!q.r) {
      q.falha = ou_ultimo("Escrita TIFF");
      return;
    }
    campos_pagina(q.r.get(), nl, nc, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, rps, {}, 0, 0);
    std::vector<unsigned char> buf(rps * bytes);
    for (std::uint32_t i; (i = proxima.fetch_add(1)) < faixas;) {
      const int r0 = static_cast<int>(i * rps), r1 = std::min(nl, r0 + static_cast<int>(rps));
      for (int r = r0; r < r1; ++r) linha(r, buf.data() + static_cast<std::size_t>(r - r0) * bytes);
      if (TIFFWriteEncodedStrip(q.r.get(), i, buf.data(),
                                static_cast<tmsize_t>(static_cast<std::size_t>(r1 - r0) * bytes)) < 0) {
        q.falha = ou_ultimo("Escrita TIFF");
        proxima = faixas;
        return;
      }
      de[i] = k;
    }
  });
  for (const PARTE& q : p)
    if (!q.falha.empty()) erro(std::string("Erro ") + quem + " - " + q.falha);
  campos_pagina(t, nl, nc, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, rps, res, pagina, paginas);
  for (std::uint32_t i = 0; i < faixas; ++i) {
    PARTE& q = p[static_cast<std::size_t>(de[i])];
    const std::uint64_t onde = TIFFGetStrileOffset(q.r.get(), i), n = TIFFGetStrileByteCount(q.r.get(), i);
    if (onde + n > q.m.b.size() ||
        TIFFWriteRawStrip(t, i, q.m.b.data() + onde, static_cast<tmsize_t>(n)) != static_cast<tmsize_t>(n))
      falha_tiff(quem, "Escrita TIFF");
  }
  if (!TIFFWriteDirectory(t)) falha_tiff(quem, "Escrita TIFF");
}

}  // namespace detail

using namespace detail;

FOLHA::Tipo TipoTiff(ARQLE& arq) {
  MEMORIA m;
  carrega_tiff(arq, m);
  TIF t;
  return abre_pagina(m, t).tipo;
}

FOLHA LeTiff(ARQLE& arq) {
  MEMORIA m;
  carrega_tiff(arq, m);
  TIF t;
  const CAMPOS k = abre_pagina(m, t);
  return le_folha(t.t, k);
}

FOLHA LeTiff(const std::string& nome) {
  ARQLE arq(nome, "rb", "Erro LeTiff - Abertura de ", "Erro LeTiff - Faltou memoria setvbuf");
  return LeTiff(arq);
}

namespace {

// Writes the picture into memory through libtiff, then the bytes into the
// file, so that pipes and devices take a TIFF too. escreve(t) writes the
// page's directory.
template <class E>
void imp_tiff(const std::string& nome, int nl, int nc, E escreve) {
  recusa_negativo(nl, nc, "Erro ImpTiff");
  if (nl == 0 || nc == 0) erro("Erro ImpTiff - Imagem nula ", nome);
  ARQIMP arq(nome, "wb", "ImpTiff", "Erro ImpTiff - Abertura de ", "Erro ImpTiff - Faltou memoria setvbuf");
  MEMORIA m;
  prepara_tiff();
  {
    TIF t;
    t.t = abre_tiff(m, "w");
    if (!t.t) falha_tiff("ImpTiff", "Escrita TIFF");
    escreve(t.t);
  }  // closing flushes what is left into memory
  arq.escreve(m.b.data(), m.b.size());
  arq.fecha();
}

}  // namespace

void ImpTiff(const IMGBIN& img, const std::string& nome, RESOLUCAO res) {
  imp_tiff(nome, img.nl(), img.nc(), [&](TIFF* t) { escreve_pagina_g4(t, img, res, "ImpTiff"); });
}

void ImpTiff(const IMGGRY& img, const std::string& nome, RESOLUCAO res) {
  imp_tiff(nome, img.nl(), img.nc(), [&](TIFF* t) {
    escreve_pagina(t, "ImpTiff", img.nl(), img.nc(), 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, 0,
                   static_cast<std::size_t>(img.nc()), res, 0, 0,
                   [&](int r, unsigned char* d) { std::memcpy(d, img.row(r), static_cast<std::size_t>(img.nc())); });
  });
}

void ImpTiff(const IMGCOR& img, const std::string& nome, RESOLUCAO res) {
  imp_tiff(nome, img.nl(), img.nc(), [&](TIFF* t) {
    escreve_pagina(
        t, "ImpTiff", img.nl(), img.nc(), 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 0,
        3 * static_cast<std::size_t>(img.nc()), res, 0, 0,
        // The file's order is the pixels' own: red, green, blue.
        [&](int r, unsigned char* d) { std::memcpy(d, img.row(r), 3 * static_cast<std::size_t>(img.nc())); });
  });
}

}  // namespace imagorix
