#pragma once

// Prose parted into the pages of a scroll: every page set at one readable size and holding at
// most a given number of lines. Pages break at sentence ends; a sentence too long for a page
// breaks at its clause marks, and a clause too long for one at a line end. Each page starts
// where its first words are heard in the recording, so a screen can turn the pages with the
// voice.

#include <string>
#include <vector>

#include "pack/art/fonts.h"
#include "pack/audio/lesson_audio.h"

namespace shici::pack {

struct ScrollPage {
  std::vector<std::string> lines;  // wrapped to the page's width
  double startMs = 0;              // when the recording comes to it; 0 for the first
};

struct PageMeasure {
  double size = 0;   // of the text, in px
  double width = 0;  // of a line
  int lines = 0;     // the most a page holds, at least 1
};

// The sentences, each with the time it is heard, on as few pages as hold them, the pages as
// evenly filled as that many allow. Page starts rise strictly; no sentences give no pages.
std::vector<ScrollPage> scrollPages(const Fonts& fonts,
                                    const std::vector<Narration::Sentence>& sentences,
                                    const PageMeasure& measure);

}  // namespace shici::pack
