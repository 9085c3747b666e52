// Checked files: opening, replay of piped input, checked writes put in place
// by rename.
#include "base/arquivo.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

#include "base/erro.h"

namespace imagorix {

namespace {

// An IOBUF-byte buffer for a stream. setvbuf with a null buffer would keep
// the C library's own size (4 KiB with glibc) and ignore ours.
std::unique_ptr<char[]> novo_buffer(const std::string& buffer) {
  std::unique_ptr<char[]> b(new (std::nothrow) char[IOBUF]);
  if (!b) erro(buffer);
  return b;
}

void buffer_de(std::FILE* f, char* b, const std::string& buffer) {
  if (std::setvbuf(f, b, _IOFBF, IOBUF) != 0) {
    std::fclose(f);
    erro(buffer);
  }
}

std::FILE* abre(const std::string& nome, const char* modo, const std::string& abertura,
                const std::string& buffer, char* b) {
  std::FILE* f = std::fopen(nome.c_str(), modo);
  if (!f) erro(abertura, nome);
  buffer_de(f, b, buffer);
  return f;
}

bool arquivo_regular(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The bytes a non-seekable stream has delivered since its start, kept while
// the reader may still come back to them, so that seeking back replays them.
struct ARQLE::REPRISE {
  std::FILE* base;
  std::vector<char> guardado;  // bytes inicio ... inicio + size - 1
  long long inicio = 0;
  long long pos = 0;           // the next byte handed to the stream
  bool guarda = true;

  long long fim() const { return inicio + static_cast<long long>(guardado.size()); }
  // Once nothing kept can be read again, the memory goes.
  void descarta_lido() {
    if (!guarda && pos >= fim()) {
      std::vector<char>().swap(guardado);
      inicio = pos;
    }
  }

  static ssize_t le(void* c, char* buf, std::size_t n) {
    auto* r = static_cast<REPRISE*>(c);
    if (r->pos < r->fim()) {
      const std::size_t k = std::min<std::size_t>(n, static_cast<std::size_t>(r->fim() - r->pos));
      std::memcpy(buf, r->guardado.data() + (r->pos - r->inicio), k);
      r->pos += static_cast<long long>(k);
      r->descarta_lido();
      return static_cast<ssize_t>(k);
    }
    const std::size_t k = std::fread(buf, 1, n, r->base);
    if (k == 0 && std::ferror(r->base)) return -1;
    if (r->guarda) r->guardado.insert(r->guardado.end(), buf, buf + k);
    r->pos += static_cast<long long>(k);
    r->descarta_lido();
    return static_cast<ssize_t>(k);
  }
  // Any position among the bytes kept, and the current one, can be reached.
  static int busca(void* c, off64_t* off, int whence) {
    auto* r = static_cast<REPRISE*>(c);
    long long alvo;
    if (whence == SEEK_SET) alvo = *off;
    else if (whence == SEEK_CUR) alvo = r->pos + *off;
    else alvo = -1;
    if (alvo < r->inicio || alvo > r->fim()) {
      errno = ESPIPE;
      return -1;
    }
    r->pos = alvo;
    *off = alvo;
    return 0;
  }
  static int fecha(void*) { return 0; }  // the ARQLE closes the file under it
};

ARQLE::ARQLE(const std::string& nome, const char* modo, const std::string& abertura,
             const std::string& buffer, Volta volta)
    : buf_(novo_buffer(buffer)), f_(abre(nome, modo, abertura, buffer, buf_.get())), nome_(nome) {
  if (volta == SEGUE || arquivo_regular(f_)) return;
  base_ = f_;
  f_ = nullptr;
  reprise_ = std::make_unique<REPRISE>();
  reprise_->base = base_;
  const cookie_io_functions_t fn{REPRISE::le, nullptr, REPRISE::busca, REPRISE::fecha};
  f_ = fopencookie(reprise_.get(), "rb", fn);
  if (!f_) erro(buffer);
  buf_reprise_ = novo_buffer(buffer);
  buffer_de(f_, buf_reprise_.get(), buffer);
}

ARQLE::~ARQLE() {
  if (f_) std::fclose(f_);
  if (base_) std::fclose(base_);
}

long long ARQLE::resta() {
  struct stat st;
  if (reprise_ || fstat(fileno(f_), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const long pos = std::ftell(f_);
  if (pos < 0) return -1;
  return st.st_size > pos ? static_cast<long long>(st.st_size) - pos : 0;
}

std::size_t ARQLE::espia(void* p, std::size_t n) {
  std::memset(p, 0, n);
  const long pos = std::ftell(f_);
  const std::size_t got = std::fread(p, 1, n, f_);
  if (pos >= 0) {
    std::fseek(f_, pos, SEEK_SET);
  }
  std::clearerr(f_);
  return got;
}

void ARQLE::rebobina() {
  // Only a stream opened with VOLTA and not yet released can go back; any
  // other use is a mistake in the calling code.
  if (std::fseek(f_, 0, SEEK_SET) != 0) erro("Erro ARQLE::rebobina - Leitura nao pode voltar ", nome_);
  std::clearerr(f_);
}

void ARQLE::solta() {
  if (!reprise_) return;
  reprise_->guarda = false;
  reprise_->descarta_lido();
}

namespace {

// The permissions a new file gets: what the process's mask allows.
mode_t permissao_nova() {
  const mode_t m = umask(0);
  umask(m);
  return 0666 & ~m;
}

// Temporary files being written. erro ends the process without unwinding,
// so whatever a writer had under way is removed at exit instead.
std::vector<std::string>& pendentes() {
  static std::vector<std::string>* p = [] {
    auto* v = new std::vector<std::string>;
    std::atexit([] {
      for (const std::string& t : pendentes()) std::remove(t.c_str());
    });
    return v;
  }();
  return *p;
}

void pendente(const std::string& t) { pendentes().push_back(t); }
void resolvido(const std::string& t) {
  auto& v = pendentes();
  v.erase(std::remove(v.begin(), v.end(), t), v.end());
}

// The folder part of a path, with its slash ("" for a bare name).
std::string pasta(const std::string& p) {
  const std::size_t k = p.rfind('/');
  return k == std::string::npos ? std::string() : p.substr(0, k + 1);
}

// nome opened with open(2)'s flags, so that a writer can say exactly whether
// a file is created or truncated, as a stream for writing in modo.
std::FILE* abre_direto(const std::string& nome, int flags, const char* modo) {
  const int fd = open(nome.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, modo);
  if (!f) ::close(fd);
  return f;
}

}  // namespace

ARQIMP::ARQIMP(const std::string& nome, const char* modo, const std::string& quem,
               const std::string& abertura, const std::string& buffer, bool nome_depois)
    : nome_(nome), quem_(quem) {
  // Where the new content goes: the file itself, or through a link its
  // target. An existing file is only ever replaced whole: it is never opened
  // for writing, so that nothing can leave it truncated or half written.
  struct stat st, lst;
  const bool existe = stat(nome.c_str(), &st) == 0;
  const bool ligacao = lstat(nome.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
  // The second text of an opening failure.
  const std::string nome_abertura = nome_depois ? nome : std::string();
  if (existe && S_ISREG(st.st_mode)) {
    // A file the process may not write is refused as its opening would be.
    if (access(nome.c_str(), W_OK) != 0) erro(abertura, nome_abertura);
    destino_ = nome;
    if (ligacao) {
      char real[PATH_MAX];
      if (realpath(nome.c_str(), real)) destino_ = real;
    }
    // No temporary file beside it (a folder the process cannot write, a
    // disk with no free inode): the old file is kept and the write refused.
    if (!temporario(modo, st.st_mode & 07777)) erro("Erro " + quem_ + " - Falha de arquivo temporario ", nome);
    substitui_ = true;
  } else if (!existe && !ligacao) {
    destino_ = nome;
    if (!temporario(modo, permissao_nova())) {
      // A new name is written in place when no temporary file can be made,
      // created here and so removed again if the write fails. It must not
      // exist by then: a file that appeared meanwhile is not overwritten.
      destino_.clear();
      f_ = abre_direto(nome, O_WRONLY | O_CREAT | O_EXCL, modo);
      if (!f_) erro(abertura, nome_abertura);
      regular_ = true;
    }
  } else {
    // A device or a pipe, written as it is, neither created nor truncated;
    // and a link to nothing, which creates its target.
    f_ = abre_direto(nome, O_WRONLY | (existe ? 0 : O_CREAT), modo);
    if (!f_) erro(abertura, nome_abertura);
    if (arquivo_regular(f_)) {
      // A regular file took the name after it was looked at: it is kept.
      if (existe) {
        std::fclose(f_);
        f_ = nullptr;
        erro("Erro " + quem_ + " - Falha de arquivo temporario ", nome);
      }
      regular_ = true;
    }
  }
  buf_.reset(new (std::nothrow) char[IOBUF]);
  if (!buf_ || std::setvbuf(f_, buf_.get(), _IOFBF, IOBUF) != 0) {
    descarta();
    erro(buffer);
  }
}

bool ARQIMP::temporario(const char* modo, mode_t permissao) {
  std::string t = pasta(destino_) + ".imagorix-XXXXXX";
  const int fd = mkstemp(t.data());
  if (fd < 0) return false;
  if (fchmod(fd, permissao) != 0 || !(f_ = fdopen(fd, modo))) {
    ::close(fd);
    std::remove(t.c_str());
    return false;
  }
  temporario_ = t;
  pendente(t);
  return true;
}

ARQIMP::~ARQIMP() {
  if (f_) descarta();
}

void ARQIMP::le16(unsigned v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  escreve(b, 2);
}

void ARQIMP::le32(unsigned long v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  escreve(b, 4);
}

void ARQIMP::imprime(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = std::vfprintf(f_, fmt, ap);
  va_end(ap);
  if (r < 0) falha();
}

void ARQIMP::fecha() {
  // A file that replaces another reaches the disk before it takes the name,
  // so that after a crash the name holds the old content or the whole new
  // one, never a part. A new name has no old content to keep, and its file
  // goes to the disk when the system writes it, as a copy's would.
  bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
  if (ok && substitui_) ok = fsync(fileno(f_)) == 0;
  const bool closed = std::fclose(f_) == 0;
  f_ = nullptr;
  if (ok && closed && (temporario_.empty() || std::rename(temporario_.c_str(), destino_.c_str()) == 0)) {
    if (!temporario_.empty()) resolvido(temporario_);
    return;
  }
  apaga();
  erro("Erro " + quem_ + " - Falha de escrita ", nome_);
}

void ARQIMP::descarta() {
  std::fclose(f_);
  f_ = nullptr;
  apaga();
}

void ARQIMP::apaga() {
  if (temporario_.empty()) {
    if (regular_) std::remove(nome_.c_str());
    return;
  }
  std::remove(temporario_.c_str());
  resolvido(temporario_);
}

void ARQIMP::falha() {
  descarta();
  erro("Erro " + quem_ + " - Falha de escrita ", nome_);
}

}  // namespace imagorix
