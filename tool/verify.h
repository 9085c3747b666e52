// Verify mode: checks the watermark of a marked image and restores the original.
#pragma once
#include <string>

#include "keying.h"

namespace kova {

// Reads marked, checks its MAC of TamMAC bits against key and, when it
// matches, writes the restored original to reverted. Errors end the process.
void verify(const KEYING& key, const std::string& marked, int TamMAC, const std::string& reverted);
// The marked page as its file shows it: a file that shows anything but one
// picture of pure black and white pixels (grey, colours, another palette,
// transparency, a second frame, a lossy format) ends with one "Error: ..."
// line naming it, since the page checked would not be the page seen. Ends
// with "Error: Image too small" when it holds fewer than T blocks.
imagorix::IMGBIN ReadShownPage(const std::string& name, int T);
// The check and restoration on a page already read (white outside it):
// img becomes the original when its MAC matches; anything else ends the
// process, as verify does.
void Authenticate(imagorix::IMGBIN& img, const KEYING& key, int T);

// The same with a numeric key (the default mode).
inline void verify(int key, const std::string& marked, int TamMAC, const std::string& reverted) {
  verify(KEYING{key, nullptr}, marked, TamMAC, reverted);
}

}  // namespace kova
