// The library's one way to fail: print a line and end the process, or, on
// request, throw it.
//
// Every error, from a bad argument to a missing file or an index out of range,
// goes through erro(a, b): it writes "a b\n" on stderr and exits with status 1
// through the normal exit path (stdio flushed, static objects destroyed).
//
// A program that must go on after an error (a server, a batch over many
// files) asks for errors to be thrown instead, for a while with a LANCAERROS
// guard or for good with LancaErros(true): erro then throws ERRO carrying the
// two texts. Unwinding closes the files being read, removes the ones being
// written (as the end of the process would) and frees the memory of the
// interrupted call. The fuzz builds (IMAGORIX_FUZZ, never the tools) throw
// from the start.
//
// The choice is process-wide, like the rest of the library's state (the
// generator rnd, the drawing pens): the library is not reentrant, and a
// program works on one page at a time per process.
#pragma once
#include <stdexcept>
#include <string>

namespace imagorix {

[[noreturn]] void erro(const std::string& a, const std::string& b = "");

// What erro throws when errors are thrown: what() is the line erro would
// have printed, without its line feed; primeiro() and segundo() the two
// texts, for a caller that ends the process after all with erro(primeiro(),
// segundo()) and must print exactly that line.
class ERRO : public std::runtime_error {
 public:
  ERRO(const std::string& a, const std::string& b) : std::runtime_error(a + " " + b), a_(a), b_(b) {}
  const std::string& primeiro() const { return a_; }
  const std::string& segundo() const { return b_; }

 private:
  std::string a_, b_;
};

// Whether erro throws (true) or ends the process (false, the default);
// gives the previous setting.
bool LancaErros(bool lanca);
bool LancandoErros();

// Errors are thrown while this lives; the previous setting comes back when
// it goes.
class LANCAERROS {
 public:
  LANCAERROS() : antes_(LancaErros(true)) {}
  ~LANCAERROS() { LancaErros(antes_); }
  LANCAERROS(const LANCAERROS&) = delete;
  LANCAERROS& operator=(const LANCAERROS&) = delete;

 private:
  bool antes_;
};

// Size of the buffer every reader and writer gives its stream.
inline constexpr int IOBUF = 65536;

// Debug prints go to stderr while this is true (it is from start-up on).
extern bool debugging;
void debug(int n);
void debug(const std::string& a, const std::string& b);

// Processor time used so far, in milliseconds and in hundredths of a second.
int clockms();
int clockcs();

}  // namespace imagorix
