/*
 * Builds one plain text from the lessons and their spoken texts, and writes it to a file. A fixed
 * introduction comes first, then a heading for each lesson and a block for each of its texts, in
 * the order given. Building and writing are separate, so the listing can be had as a string
 * without touching the disk.
 */
#include "pack/audio/proof_listing.h"

#include <fstream>
#include <stdexcept>

namespace shici::pack {

std::string proofListing(const std::vector<Lesson>& lessons,
                         const std::vector<std::vector<SpokenText>>& spoken) {
  std::string out =
      "Everything the lessons say, lesson by lesson, as the voice speaks it.\n"
      "\n"
      "For each text: the characters shown, the pinyin as it stands in lesson.toml, and the\n"
      "same syllables as handed to the voice (the tone as a number, 5 for a neutral tone;\n"
      "a bar | is a pause at a punctuation mark). To find a word you heard wrong, search\n"
      "for its pinyin as you typed it, for example mǎn.\n"
      "\n"
      "To mend it, change that pinyin in lessons/NN/lesson.toml in your copy of the lesson\n"
      "sources (the folder made with shici-pack --copy-sources), then make the edition\n"
      "again as in step 3: shici-pack --edition YOUR-EDITION --content YOUR-COPY.\n"
      "A recording of your own in lessons/NN/audio/ replaces the voice; its line says so.\n"
      "\n"
      "The recitation screen offers two choices: 朗诵 is the poem read aloud, lower and slower\n"
      "than the reading; 吟诵 is the poem chanted, slower still, syllable by syllable, with the\n"
      "last syllable of every verse (where the rhyme falls) held long, a wider rise and fall of\n"
      "pitch, over the lesson's quiet plucked strings.\n";
  // The two lists are paired by index, and the loop stops at the end of the shorter one.
  for (std::size_t i = 0; i < lessons.size() && i < spoken.size(); ++i) {
    const Lesson& lesson = lessons[i];
    out += "\n== lesson " + std::to_string(lesson.number) + ": " + lesson.title + " ==\n";
    for (const SpokenText& t : spoken[i]) {
      out += "\n" + t.what + "\n";
      out += "  shown:   " + t.shown + "\n";
      // Left out when the voice says just what is shown, so a "said" line marks a difference.
      if (t.spoken != t.shown) out += "  said:    " + t.spoken + "\n";
      if (!t.pinyin.empty()) out += "  pinyin:  " + t.pinyin + "\n";
      if (!t.handed.empty()) {
        std::string joined;
        // The bar goes before each unit once something has been joined: "ni3", "hao3" gives "ni3 |
        // hao3".
        for (const std::string& u : t.handed) joined += (joined.empty() ? "" : " | ") + u;
        out += "  handed:  " + joined + "\n";
      }
      for (const std::string& v : t.voices) out += "  voice:   " + v + "\n";
    }
  }
  return out;
}

void writeProofListing(const std::string& path, const std::vector<Lesson>& lessons,
                       const std::vector<std::vector<SpokenText>>& spoken) {
  // Binary mode keeps the line ends as "\n" on every platform.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << proofListing(lessons, spoken);
  // One test covers opening, writing and flushing, since a failed open or write leaves the stream
  // in a failed state.
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace shici::pack
