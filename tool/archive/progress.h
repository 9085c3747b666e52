// The progress bar of kova check and kova mark, drawn on a terminal only,
// and the summary at the end of a run.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace kova::archive {

class PROGRESSBAR {
 public:
  // files: how many the run has. The bar is drawn on stderr when shown and
  // stderr is a terminal; never on a pipe or a file.
  PROGRESSBAR(std::size_t files, bool shown);
  ~PROGRESSBAR();
  PROGRESSBAR(const PROGRESSBAR&) = delete;
  PROGRESSBAR& operator=(const PROGRESSBAR&) = delete;

  void file_done() { ++files_done_; }
  void pages_done(std::size_t n) { pages_done_ += n; }
  // Redraws the bar, at most ten times a second unless forced.
  void draw(bool force = false);
  // Takes the bar off the terminal, before the summary is printed.
  void clear();

  std::size_t pages() const { return pages_done_; }
  double seconds() const;
  bool drawn() const { return on_; }

  // The bar's text for a terminal of width columns.
  static std::string Text(std::size_t files_done, std::size_t files, std::size_t pages, double seconds, int width);

 private:
  std::size_t files_, files_done_ = 0, pages_done_ = 0;
  bool on_;
  bool visible_ = false;
  std::chrono::steady_clock::time_point begun_, last_;
};

}  // namespace kova::archive
