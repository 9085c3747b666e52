// The progress bar: files and pages done, pages a second and the time left.
#include "archive/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace kova::archive {

namespace {

// Rounds to the nearest second. Examples: 3725.4 s gives "1:02:05", and 59.6 s gives "1:00".
std::string clock_text(double s) {
  const long t = static_cast<long>(s + 0.5);
  char b[32];
  if (t >= 3600) std::snprintf(b, sizeof b, "%ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
  else std::snprintf(b, sizeof b, "%ld:%02ld", t / 60, t % 60);
  return b;
}

int columns() {
  winsize w{};
  // The width of the terminal on stderr, where the bar is drawn, or 80 when it cannot be read.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) return w.ws_col;
  return 80;
}

}  // namespace

// on_ is set once, here. A bar that is not shown or not on a terminal never draws.
PROGRESSBAR::PROGRESSBAR(std::size_t files, bool shown)
    : files_(files), on_(shown && isatty(STDERR_FILENO)), begun_(std::chrono::steady_clock::now()), last_(begun_) {}

PROGRESSBAR::~PROGRESSBAR() { clear(); }

double PROGRESSBAR::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
}

std::string PROGRESSBAR::Text(std::size_t done, std::size_t files, std::size_t pages, double seconds, int width) {
  char tail[160];
  const double rate = seconds > 0 ? pages / seconds : 0;
  std::string left = "--:--";
  // Time left is elapsed time times remaining files over done files. Example: 30 s for 3 of 10
  // files gives 70 s, shown as "1:10".
  if (done > 0 && done < files) left = clock_text(seconds * static_cast<double>(files - done) / done);
  if (done == files) left = "0:00";
  std::snprintf(tail, sizeof tail, " %zu/%zu files, %zu pages, %.1f pages/s, %s left", done, files, pages, rate,
                left.c_str());
  // Rounded down. A run of 0 files shows 100%.
  const int pct = files ? static_cast<int>(100.0 * done / files) : 100;
  char head[16];
  std::snprintf(head, sizeof head, "%3d%% ", pct);
  // The bar takes what the words leave of the line, 10 to 40 cells.
  const int room = width - 1 - static_cast<int>(std::string(head).size() + std::string(tail).size()) - 2;
  const int cells = std::clamp(room, 10, 40);
  const int full = files ? static_cast<int>(static_cast<double>(cells) * done / files) : cells;
  return std::string(head) + "[" + std::string(full, '#') + std::string(cells - full, '-') + "]" + tail;
}

void PROGRESSBAR::draw(bool force) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  // Unforced draws closer together than 100 ms are dropped.
  if (!force && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const int w = columns();
  std::string t = Text(files_done_, files_, pages_done_, seconds(), w);
  // The text is cut to width minus one, so the line never wraps and the carriage return still
  // reaches its start. \033[K erases what a longer previous text left behind.
  if (static_cast<int>(t.size()) > w - 1) t.resize(static_cast<std::size_t>(std::max(w - 1, 0)));
  std::fprintf(stderr, "\r%s\033[K", t.c_str());
  std::fflush(stderr);
  visible_ = true;
}

void PROGRESSBAR::clear() {
  // Nothing was drawn, so nothing is written.
  if (!visible_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  visible_ = false;
}

}  // namespace kova::archive
