// The core of verifying: the mark of a page in memory checked, and the
// original given back.
#pragma once
#include <string>
#include <vector>

#include "image/imgbin.h"
#include "keymode.h"
#include "kova.h"

namespace kova {

struct CHECKED {
  VERDICT verdict = VERDICT::NO_MARK;
  std::string reason;   // the refusal's line when not verified
  bool bound = false;   // the page carries its place in a document
  PLACE signed_place;   // that place (page 1 of 1 of no document when none)
  std::vector<AREA> changed;  // when MODIFIED, the regions the tags name
};

// Checks img's mark for key and a MAC of T bits (T already checked), as the
// page standing at place in its document, and,
// when it verifies, restores img to the original in place.
CHECKED Check(imagorix::IMGBIN& img, const KEYMODE& key, int T, const PLACE& place = {});

// Ends the process (or throws) with the line kova v refuses with: the
// verification failure's own text carries a line feed, and the line after
// it names the changed regions when they are known ("changed: rows ...").
[[noreturn]] void Refuse(VERDICT verdict, const std::string& reason, const std::vector<AREA>& changed = {});

// The check and restoration as kova v does them, on a page already read
// (white outside it): img becomes the original when its MAC matches;
// anything else ends with the refusal's line.
void Authenticate(imagorix::IMGBIN& img, const KEY& key, int T);

}  // namespace kova
