// The core of signing: the watermark put into a page in memory.
#pragma once

#include "image/imgbin.h"
#include "keymode.h"
#include "kova.h"

namespace kova {

// Marks img (white outside it), standing at place in its document, with key, a MAC of T bits and the Golomb
// parameter m, giving the search's lines to progress; T and m already
// checked. Ends with "Error: Too small image: decrease TamMAC or increase
// image" when img holds fewer than T blocks, and with the search's and the
// payload's errors.
SIGNED Mark(imagorix::IMGBIN img, const KEYMODE& key, int T, int m, const PROGRESS& progress,
            const PLACE& place = {});

}  // namespace kova
