// PDF documents of scanned pages: the page's content is followed to the one
// image it draws, whose stream qpdf gives, decoded here by the filter's own
// library; pages written back replace that stream.
#include "documento/pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "base/bitref.h"
#include "base/erro.h"
#include "documento/ccitt.h"
#include "documento/jbig2.h"
#include "image/limite.h"
#include "image/linhabin.h"

namespace imagorix {

namespace {

using OBJ = QPDFObjectHandle;
using MATRIZ6 = std::array<double, 6>;  // a b c d e f, as cm takes them

constexpr MATRIZ6 IDENTIDADE = {1, 0, 0, 1, 0, 0};

// m then c: the matrix of cm m applied under the current matrix c.
MATRIZ6 vezes(const MATRIZ6& m, const MATRIZ6& c) {
  return {m[0] * c[0] + m[1] * c[2], m[0] * c[1] + m[1] * c[3], m[2] * c[0] + m[3] * c[2],
          m[2] * c[1] + m[3] * c[3], m[4] * c[0] + m[5] * c[2] + c[4], m[4] * c[1] + m[5] * c[3] + c[5]};
}

// Files read through a pipe are taken up to this size.
constexpr std::size_t MAX_ARQUIVO = std::size_t{1} << 31;
// Forms inside forms are followed this deep (and no deeper: a form that
// draws itself would never end).
constexpr int MAX_FORMULARIOS = 12;

// Runs f, turning what qpdf throws into one line: "<cabeca>" and its words.
// (erro itself is no std::exception, and passes through.)
template <class F>
auto protegido(const std::string& cabeca, F f) -> decltype(f()) {
  std::string msg;
  try {
    return f();
  } catch (const std::exception& e) {
    msg = e.what();
  }
  erro(cabeca + msg);
}

// What the content of a page draws.
struct DESENHO {
  int imagens = 0;
  bool texto = false, vetor = false, embutida = false, formulario_fundo = false;
  OBJ img;       // the image drawn (the last one, when several)
  OBJ recursos;  // the resources it was named in
  std::string nome;
  bool em_formulario = false;
  MATRIZ6 m = IDENTIDADE;  // the current matrix when it was drawn
};

bool numero(OBJ o, double& v) {
  if (!o.isNumber()) return false;
  v = o.getNumericValue();
  return std::isfinite(v);
}

// Follows a content stream's operators: the graphics state's matrix and
// text rendering mode (saved by q, restored by Q), what is painted, and the
// XObjects drawn, into forms as well.
class ANALISE : public OBJ::ParserCallbacks {
 public:
  ANALISE(DESENHO& d, OBJ recursos, MATRIZ6 m, int fundo) : d_(d), recursos_(recursos), m_(m), fundo_(fundo) {}

  void handleObject(OBJ o) override {
    if (o.isInlineImage()) {
      d_.embutida = true;
    } else if (o.isOperator()) {
      opera(o.getOperatorValue());
      operandos_.clear();
    } else {
      operandos_.push_back(o);
    }
  }
  void handleEOF() override {}

 private:
  struct ESTADO {
    MATRIZ6 m;
    int tr;
  };

  void opera(const std::string& op) {
    if (op == "q") {
      pilha_.push_back({m_, tr_});
    } else if (op == "Q") {
      if (!pilha_.empty()) {
        m_ = pilha_.back().m;
        tr_ = pilha_.back().tr;
        pilha_.pop_back();
      }
    } else if (op == "cm") {
      MATRIZ6 c;
      if (operandos_.size() != 6) return;
      for (int i = 0; i < 6; ++i)
        if (!numero(operandos_[i], c[i])) return;
      m_ = vezes(c, m_);
    } else if (op == "Tr") {
      if (operandos_.size() == 1 && operandos_[0].isInteger()) tr_ = operandos_[0].getIntValueAsInt();
    } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
      // Modes 3 (no painting) and 7 (clipping only) leave the text
      // invisible, as an OCR layer is.
      if (tr_ != 3 && tr_ != 7) d_.texto = true;
    } else if (op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" ||
               op == "b" || op == "b*" || op == "sh") {
      d_.vetor = true;
    } else if (op == "BI" || op == "ID") {
      d_.embutida = true;
    } else if (op == "Do") {
      if (operandos_.size() == 1 && operandos_[0].isName()) desenha(operandos_[0].getName());
    }
  }

  void desenha(const std::string& nome) {
    OBJ x;
    if (recursos_.isDictionary()) {
      OBJ xs = recursos_.getKey("/XObject");
      if (xs.isDictionary()) x = xs.getKey(nome);
    }
    if (!x.isStream()) return;  // names nothing: draws nothing
    OBJ tipo = x.getDict().getKey("/Subtype");
    if (tipo.isNameAndEquals("/Image")) {
      ++d_.imagens;
      d_.img = x;
      d_.recursos = recursos_;
      d_.nome = nome;
      d_.em_formulario = fundo_ > 0;
      d_.m = m_;
    } else if (tipo.isNameAndEquals("/Form")) {
      if (fundo_ >= MAX_FORMULARIOS) {
        d_.formulario_fundo = true;
        return;
      }
      MATRIZ6 f = IDENTIDADE;
      OBJ mf = x.getDict().getKey("/Matrix");
      if (mf.isArray() && mf.getArrayNItems() == 6)
        for (int i = 0; i < 6; ++i)
          if (!numero(mf.getArrayItem(i), f[i])) f = IDENTIDADE;
      OBJ r = x.getDict().getKey("/Resources");
      if (!r.isDictionary()) r = recursos_;
      ANALISE sub(d_, r, vezes(f, m_), fundo_ + 1);
      sub.tr_ = tr_;
      x.parseAsContents(&sub);
    }
  }

  DESENHO& d_;
  OBJ recursos_;
  MATRIZ6 m_;
  int fundo_;
  int tr_ = 0;
  std::vector<ESTADO> pilha_;
  std::vector<OBJ> operandos_;
};

// The filters of a stream, by their full names.
std::vector<std::string> filtros(OBJ dict) {
  std::vector<std::string> v;
  OBJ f = dict.getKey("/Filter");
  const auto nome = [](std::string n) {
    static const std::pair<const char*, const char*> CURTOS[] = {
        {"/Fl", "/FlateDecode"},   {"/LZW", "/LZWDecode"},         {"/AHx", "/ASCIIHexDecode"},
        {"/A85", "/ASCII85Decode"}, {"/RL", "/RunLengthDecode"},   {"/CCF", "/CCITTFaxDecode"},
        {"/DCT", "/DCTDecode"},
    };
    for (const auto& [c, l] : CURTOS)
      if (n == c) return std::string(l);
    return n;
  };
  if (f.isName()) v.push_back(nome(f.getName()));
  else if (f.isArray())
    for (int i = 0; i < f.getArrayNItems(); ++i) {
      OBJ e = f.getArrayItem(i);
      v.push_back(e.isName() ? nome(e.getName()) : "?");
    }
  return v;
}

bool generico(const std::string& f) {
  return f == "/FlateDecode" || f == "/LZWDecode" || f == "/ASCIIHexDecode" || f == "/ASCII85Decode" ||
         f == "/RunLengthDecode";
}

// How an image of one bit per pixel is stored.
enum class CODIGO { GENERICO, CCITT, JBIG2 };

struct IMAGEM {
  int nl = 0, nc = 0;
  bool inverte = false;  // its 1 is black on the page
  bool mascara = false;
  CODIGO codigo = CODIGO::GENERICO;
  OBJ parametros;        // the last filter's DecodeParms
};

// The colour space of an image, as grey, colour or palette.
enum class ESPACO { CINZA, COR, PALETA, OUTRO };

ESPACO espaco(OBJ cs, OBJ recursos) {
  if (cs.isName() && recursos.isDictionary()) {
    OBJ def = recursos.getKey("/ColorSpace");
    if (def.isDictionary() && def.hasKey(cs.getName())) cs = def.getKey(cs.getName());
  }
  std::string n;
  if (cs.isName()) n = cs.getName();
  else if (cs.isArray() && cs.getArrayNItems() > 0 && cs.getArrayItem(0).isName()) n = cs.getArrayItem(0).getName();
  if (n == "/DeviceGray" || n == "/G" || n == "/CalGray") return ESPACO::CINZA;
  if (n == "/DeviceRGB" || n == "/RGB" || n == "/DeviceCMYK" || n == "/CMYK" || n == "/CalRGB" || n == "/Lab")
    return ESPACO::COR;
  if (n == "/Indexed" || n == "/I") return ESPACO::PALETA;
  if (n == "/ICCBased" && cs.getArrayNItems() > 1 && cs.getArrayItem(1).isStream()) {
    OBJ k = cs.getArrayItem(1).getDict().getKey("/N");
    return k.isInteger() && k.getIntValue() == 1 ? ESPACO::CINZA : ESPACO::COR;
  }
  return ESPACO::OUTRO;
}

// What a drawn image is, when it is not one bilevel picture; else empty,
// with how it is stored.
std::string examina(DESENHO d, IMAGEM& im) {
  OBJ dict = d.img.getDict();
  OBJ w = dict.getKey("/Width"), h = dict.getKey("/Height");
  const std::vector<std::string> fs = filtros(dict);
  const std::string ultimo = fs.empty() ? "" : fs.back();
  if (ultimo == "/JPXDecode") return "imagem JPEG 2000";
  im.mascara = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
  if (!im.mascara) {
    const ESPACO e = espaco(dict.getKey("/ColorSpace"), d.recursos);
    OBJ bpc = dict.getKey("/BitsPerComponent");
    const bool um = bpc.isInteger() && bpc.getIntValue() == 1;
    if (e == ESPACO::COR) return "imagem em cores";
    if (e == ESPACO::PALETA) return "imagem com paleta de cores";
    if (e == ESPACO::OUTRO) return "imagem num espaco de cores especial";
    if (!um) return "imagem em tons de cinza";
    if (dict.hasKey("/SMask") || dict.hasKey("/Mask")) return "imagem com transparencia";
  }
  if (ultimo == "/DCTDecode") return "imagem JPEG";
  if (!w.isInteger() || !h.isInteger() || w.getIntValue() < 1 || h.getIntValue() < 1 ||
      w.getIntValue() > INT_MAX || h.getIntValue() > INT_MAX || w.getIntValue() * h.getIntValue() > INT_MAX)
    return "imagem de tamanho invalido";
  im.nc = static_cast<int>(w.getIntValue());
  im.nl = static_cast<int>(h.getIntValue());
  OBJ dec = dict.getKey("/Decode");
  double d0, d1;
  if (dec.isArray() && dec.getArrayNItems() >= 2 && numero(dec.getArrayItem(0), d0) && numero(dec.getArrayItem(1), d1))
    im.inverte = d0 > d1;
  bool todos = true;
  for (const std::string& f : fs) todos = todos && generico(f);
  if (todos) {
    im.codigo = CODIGO::GENERICO;
    return "";
  }
  if (fs.size() == 1 && (ultimo == "/CCITTFaxDecode" || ultimo == "/JBIG2Decode")) {
    im.codigo = ultimo == "/CCITTFaxDecode" ? CODIGO::CCITT : CODIGO::JBIG2;
    OBJ p = dict.getKey("/DecodeParms");
    if (p.isArray()) p = p.getArrayNItems() > 0 ? p.getArrayItem(0) : OBJ::newNull();
    im.parametros = p;
    return "";
  }
  std::string s;
  for (const std::string& f : fs) s += (s.empty() ? "" : " ") + f.substr(1);
  return "imagem com compressao " + s + " nao suportada";
}

// What the page shows, when it is not one bilevel picture.
std::string mostra(DESENHO d, IMAGEM& im) {
  if (d.texto) return "texto vetorial";
  if (d.vetor) return "desenho vetorial";
  if (d.embutida) return "imagem dentro do conteudo da pagina";
  if (d.formulario_fundo) return "formularios aninhados demais";
  if (d.imagens == 0) return "nenhuma imagem";
  if (d.imagens > 1) return std::to_string(d.imagens) + " imagens";
  return examina(d, im);
}

// Collects a stream's decoded bytes up to what the picture holds. Writers
// may pad the end (ghostscript's predictor rows run past the last row of
// samples), and readers ignore what lies beyond; but data many times the
// picture's size is no image of it, and is refused before it is all
// decoded.
class COLETA : public Pipeline {
 public:
  COLETA(std::string& s, std::size_t max) : Pipeline("imagem", nullptr), s_(s), max_(max) {}
  void write(unsigned char const* p, size_t n) override {
    const std::size_t cabe = std::min(n, max_ - s_.size());
    s_.append(reinterpret_cast<const char*>(p), cabe);
    alem_ += n - cabe;
    if (alem_ > max_ + (std::size_t{1} << 16)) throw std::runtime_error("dados muito alem do tamanho da imagem");
  }
  void finish() override {}

 private:
  std::string& s_;
  std::size_t max_, alem_ = 0;
};

std::string bytes(const std::shared_ptr<Buffer>& b) {
  return b ? std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize()) : std::string();
}

int inteiro(OBJ p, const char* chave, int padrao) {
  if (!p.isDictionary()) return padrao;
  OBJ o = p.getKey(chave);
  return o.isInteger() ? o.getIntValueAsInt() : padrao;
}

bool logico(OBJ p, const char* chave, bool padrao) {
  if (!p.isDictionary()) return padrao;
  OBJ o = p.getKey(chave);
  return o.isBool() ? o.getBoolValue() : padrao;
}

void inverte(IMGBIN& b) {
  const int palavras = (b.nc() + 31) / 32;
  for (int r = 0; r < b.nl(); ++r) {
    std::uint32_t* w = b.row(r);
    for (int k = 0; k < palavras; ++k) w[k] = ~w[k];
    w[palavras - 1] &= mascara_final(b.nc());
  }
}

// The picture of a bilevel image, 1 where the page shows white.
IMGBIN decodifica(DESENHO d, IMAGEM im, const std::string& cabeca) {
  detail::confere_descompressao("LePdf", static_cast<unsigned long long>(im.nl),
                                static_cast<unsigned long long>(im.nc), 1);
  IMGBIN b;
  // The picture's samples, 1 for white, before the Decode array.
  bool branco_1 = true;
  switch (im.codigo) {
    case CODIGO::GENERICO: {
      const std::size_t linha = (static_cast<std::size_t>(im.nc) + 7) / 8;
      const std::size_t total = linha * static_cast<std::size_t>(im.nl);
      std::string s;
      COLETA c(s, total);
      const bool ok = protegido(cabeca, [&] { return d.img.pipeStreamData(&c, 0, qpdf_dl_generalized, true); });
      if (!ok) erro(cabeca + "dados da imagem danificados");
      if (s.size() < total) erro(cabeca + "dados da imagem incompletos");
      b.aloca(im.nl, im.nc);
      for (int r = 0; r < im.nl; ++r)
        detail::bytes_para_palavras(reinterpret_cast<const unsigned char*>(s.data()) + r * linha, linha, b.row(r),
                                    im.nc, false);
      break;
    }
    case CODIGO::CCITT: {
      detail::CCITT p;
      p.k = inteiro(im.parametros, "/K", 0);
      p.colunas = inteiro(im.parametros, "/Columns", 1728);
      p.linhas = inteiro(im.parametros, "/Rows", 0);
      p.preto_1 = logico(im.parametros, "/BlackIs1", false);
      p.alinhado = logico(im.parametros, "/EncodedByteAlign", false);
      if (p.colunas != im.nc || (p.linhas != 0 && p.linhas != im.nl))
        erro(cabeca + "CCITT de " + std::to_string(p.colunas) + " x " + std::to_string(p.linhas) +
             " pixels numa imagem de " + std::to_string(im.nc) + " x " + std::to_string(im.nl));
      const std::string dados = protegido(cabeca, [&] { return bytes(d.img.getRawStreamData()); });
      b = detail::decodifica_ccitt(dados, p, im.nl, "LePdf");
      branco_1 = !p.preto_1;  // the filter gives 0 for black unless BlackIs1
      break;
    }
    case CODIGO::JBIG2: {
      const std::string dados = protegido(cabeca, [&] { return bytes(d.img.getRawStreamData()); });
      std::string globais;
      if (im.parametros.isDictionary() && im.parametros.getKey("/JBIG2Globals").isStream())
        globais = protegido(cabeca, [&] { return bytes(im.parametros.getKey("/JBIG2Globals").getStreamData()); });
      // The filter gives 0 for black, as the picture here has it.
      b = detail::decodifica_jbig2(dados, globais, im.nl, im.nc, "LePdf");
      break;
    }
  }
  // An image mask paints its 0 samples (1 with Decode [1 0]) in the fill
  // colour, black ink on the page; a grey image shows its 0 as black.
  if (branco_1 == im.inverte) inverte(b);
  return b;
}

// Pixels per inch of an image drawn under matrix m: its pixels against the
// length in points (72 an inch) of each of its sides on the page.
RESOLUCAO resolucao(const IMAGEM& im, const MATRIZ6& m, double unidade) {
  const double x = std::hypot(m[0], m[1]) * unidade, y = std::hypot(m[2], m[3]) * unidade;
  if (!(x > 0) || !(y > 0)) return {};
  return resolucao_valida(im.nc * 72.0 / x, im.nl * 72.0 / y);
}

}  // namespace

struct LEPDF::IMPL {
  std::string dados;  // the file, which qpdf reads from
  QPDF q;
  std::vector<QPDFPageObjectHelper> paginas;

  std::string cabeca(int i) const {
    return "Erro LePdf - Pagina " + std::to_string(i + 1) + " de " + std::to_string(paginas.size()) + ": ";
  }

  // Damage qpdf noticed and only warned about.
  void confere(const std::string& cab) {
    if (!q.anyWarnings()) return;
    const std::vector<QPDFExc> w = q.getWarnings();
    erro(cab + (w.empty() ? std::string("arquivo danificado") : w[0].getMessageDetail()));
  }

  DESENHO desenho(int i) {
    DESENHO d;
    protegido(cabeca(i), [&] {
      QPDFPageObjectHelper& p = paginas[static_cast<std::size_t>(i)];
      ANALISE a(d, p.getAttribute("/Resources", false), IDENTIDADE, 0);
      p.parseContents(&a);
      return 0;
    });
    confere(cabeca(i));
    return d;
  }

  double unidade(int i) {
    OBJ u = paginas[static_cast<std::size_t>(i)].getObjectHandle().getKey("/UserUnit");
    double v;
    return numero(u, v) && v > 0 ? v : 1;
  }
};

LEPDF::LEPDF(ARQLE& arq) : p_(std::make_unique<IMPL>()) {
  char buf[65536];
  std::size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, arq.arquivo())) > 0) {
    if (p_->dados.size() + k > MAX_ARQUIVO) erro("Erro LePdf - Arquivo grande demais");
    p_->dados.append(buf, k);
  }
  p_->q.setSuppressWarnings(true);
  p_->q.setAttemptRecovery(false);
  protegido("Erro LePdf - ", [&] {
    p_->q.processMemoryFile(arq.nome().c_str(), p_->dados.data(), p_->dados.size());
    p_->paginas = QPDFPageDocumentHelper(p_->q).getAllPages();
    return 0;
  });
  p_->confere("Erro LePdf - ");
  if (p_->paginas.empty()) erro("Erro LePdf - Documento sem paginas");
  if (p_->paginas.size() > INT_MAX) erro("Erro LePdf - Paginas demais");
}

LEPDF::~LEPDF() = default;

int LEPDF::paginas() const { return static_cast<int>(p_->paginas.size()); }

PAGINA LEPDF::pagina(int i) {
  if (i < 0 || i >= paginas()) erro("Erro LePdf - Pagina inexistente: " + std::to_string(i + 1));
  PAGINA p;
  DESENHO d = p_->desenho(i);
  IMAGEM im;
  p.mostra = protegido(p_->cabeca(i), [&] { return mostra(d, im); });
  if (!p.mostra.empty()) return p;
  p.img = decodifica(d, im, p_->cabeca(i));
  p_->confere(p_->cabeca(i));
  p.res = resolucao(im, d.m, p_->unidade(i));
  return p;
}

namespace {

// Bytes qpdf writes, into the checked file.
class SAIDA : public Pipeline {
 public:
  explicit SAIDA(ARQIMP& a) : Pipeline("saida", nullptr), a_(a) {}
  void write(unsigned char const* p, size_t n) override { a_.escreve(p, n); }
  void finish() override {}

 private:
  ARQIMP& a_;
};

// Makes s the page's image as CCITT G4, keeping what of its dictionary is
// not about its pixels (its metadata, say).
void poe_imagem(OBJ s, const IMGBIN& img, bool mascara) {
  OBJ parm = OBJ::newDictionary();
  parm.replaceKey("/K", OBJ::newInteger(-1));
  parm.replaceKey("/Columns", OBJ::newInteger(img.nc()));
  parm.replaceKey("/Rows", OBJ::newInteger(img.nl()));
  s.replaceStreamData(detail::codifica_g4(img, "ImpPdf"), OBJ::newName("/CCITTFaxDecode"), parm);
  OBJ d = s.getDict();
  d.replaceKey("/Type", OBJ::newName("/XObject"));
  d.replaceKey("/Subtype", OBJ::newName("/Image"));
  d.replaceKey("/Width", OBJ::newInteger(img.nc()));
  d.replaceKey("/Height", OBJ::newInteger(img.nl()));
  d.replaceKey("/BitsPerComponent", OBJ::newInteger(1));
  d.removeKey("/Decode");
  if (mascara) {
    d.replaceKey("/ImageMask", OBJ::newBool(true));
    d.removeKey("/ColorSpace");
  } else {
    d.removeKey("/ImageMask");
    d.replaceKey("/ColorSpace", OBJ::newName("/DeviceGray"));
  }
}

}  // namespace

struct IMPPDF::IMPL {
  ARQIMP arq;
  LEPDF::IMPL* origem = nullptr;  // the PDF whose images are replaced
  QPDF novo;                      // or the new one
  int paginas = 0, postas = 0;
  std::set<QPDFObjGen> trocadas;  // images already replaced

  explicit IMPL(const std::string& nome)
      : arq(nome, "wb", "ImpPdf", "Erro ImpPdf - Abertura de ", "Erro ImpPdf - Faltou memoria setvbuf") {}

  QPDF& q() { return origem ? origem->q : novo; }

  std::string cabeca() const {
    return "Erro ImpPdf - Pagina " + std::to_string(postas + 1) + " de " + std::to_string(paginas) + ": ";
  }

  void troca(const IMGBIN& img) {
    DESENHO d = origem->desenho(postas);
    IMAGEM im;
    const std::string m = protegido(cabeca(), [&] { return mostra(d, im); });
    if (!m.empty()) erro(cabeca() + m);
    protegido(cabeca(), [&] {
      if (!trocadas.count(d.img.getObjGen())) {
        trocadas.insert(d.img.getObjGen());
        poe_imagem(d.img, img, im.mascara);
        return 0;
      }
      // The image is another page's too, already replaced: this page gets
      // its own, under the same name in resources of its own.
      if (d.em_formulario) throw std::runtime_error("imagem de um formulario que outra pagina tambem desenha");
      OBJ pagina = origem->paginas[static_cast<std::size_t>(postas)].getObjectHandle();
      OBJ rec = d.recursos.shallowCopy();
      OBJ xs = rec.getKey("/XObject").shallowCopy();
      OBJ s = q().newStream();
      poe_imagem(s, img, im.mascara);
      xs.replaceKey(d.nome, s);
      rec.replaceKey("/XObject", xs);
      pagina.replaceKey("/Resources", rec);
      trocadas.insert(s.getObjGen());
      return 0;
    });
  }

  void acrescenta(const IMGBIN& img, RESOLUCAO res) {
    protegido(cabeca(), [&] {
      const double rx = res.conhecida() ? res.x : 72, ry = res.conhecida() ? res.y : 72;
      const double w = img.nc() * 72.0 / rx, h = img.nl() * 72.0 / ry;
      OBJ s = novo.newStream();
      poe_imagem(s, img, false);
      OBJ xs = OBJ::newDictionary();
      xs.replaceKey("/Im0", s);
      OBJ rec = OBJ::newDictionary();
      rec.replaceKey("/XObject", xs);
      const std::string conteudo = "q " + OBJ::newReal(w, 4).unparse() + " 0 0 " + OBJ::newReal(h, 4).unparse() +
                                   " 0 0 cm /Im0 Do Q\n";
      OBJ pag = OBJ::newDictionary();
      pag.replaceKey("/Type", OBJ::newName("/Page"));
      OBJ caixa = OBJ::newArray();
      caixa.appendItem(OBJ::newInteger(0));
      caixa.appendItem(OBJ::newInteger(0));
      caixa.appendItem(OBJ::newReal(w, 4));
      caixa.appendItem(OBJ::newReal(h, 4));
      pag.replaceKey("/MediaBox", caixa);
      pag.replaceKey("/Resources", rec);
      pag.replaceKey("/Contents", novo.newStream(conteudo));
      QPDFPageDocumentHelper(novo).addPage(QPDFPageObjectHelper(novo.makeIndirectObject(pag)), false);
      return 0;
    });
  }
};

IMPPDF::IMPPDF(const std::string& nome, int paginas) {
  if (paginas < 1) erro("Erro ImpPdf - Documento sem paginas ", nome);
  p_ = std::make_unique<IMPL>(nome);
  p_->paginas = paginas;
  p_->novo.emptyPDF();
}

IMPPDF::IMPPDF(const std::string& nome, LEPDF& origem) : p_(std::make_unique<IMPL>(nome)) {
  p_->origem = origem.p_.get();
  p_->paginas = origem.paginas();
}

IMPPDF::~IMPPDF() = default;

void IMPPDF::poe(const IMGBIN& img, RESOLUCAO res) {
  if (img.nl() <= 0 || img.nc() <= 0) erro("Erro ImpPdf - Imagem nula ", p_->arq.nome());
  if (p_->postas == p_->paginas)
    erro("Erro ImpPdf - Pagina alem das " + std::to_string(p_->paginas) + " do documento ", p_->arq.nome());
  if (p_->origem) p_->troca(img);
  else p_->acrescenta(img, res);
  ++p_->postas;
}

void IMPPDF::fecha() {
  if (p_->postas != p_->paginas)
    erro("Erro ImpPdf - Documento incompleto: " + std::to_string(p_->postas) + " de " +
             std::to_string(p_->paginas) + " paginas ",
         p_->arq.nome());
  SAIDA s(p_->arq);
  protegido("Erro ImpPdf - ", [&] {
    QPDFWriter w(p_->q());
    w.setOutputPipeline(&s);
    // A new file's identifier comes from its contents; a source's is kept
    // (an encrypted file's key depends on it).
    if (!p_->origem) w.setDeterministicID(true);
    w.write();
    return 0;
  });
  p_->arq.fecha();
}

}  // namespace imagorix
