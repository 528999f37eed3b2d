#include "pack/proof_listing.h"

#include <fstream>
#include <stdexcept>

namespace shici::pack {

std::string proofListing(const std::vector<Lesson>& lessons,
                         const std::vector<LessonAudio>& audio) {
  std::string out =
      "Everything the lessons say, as it goes to the speech engine. Each utterance between two\n"
      "bars | is handed to the engine as it stands (numbered pinyin, 5 for a neutral tone); the\n"
      "bar is a pause at a punctuation mark. To mend a reading, change the sentence's pinyin in\n"
      "content/lessons/NN/lesson.toml and pack again.\n"
      "\n"
      "The recitation screen offers two choices: 朗诵 is the poem read aloud, lower and slower\n"
      "than the reading; 吟诵 is the poem chanted, slower still, syllable by syllable, with the\n"
      "last syllable of every verse (where the rhyme falls) held long, a wider rise and fall of\n"
      "pitch, over the lesson's quiet plucked strings.\n";
  for (std::size_t i = 0; i < lessons.size() && i < audio.size(); ++i) {
    const Lesson& lesson = lessons[i];
    out += "\n== lesson " + std::to_string(lesson.number) + ": " + lesson.title + " ==\n";
    for (const SpokenText& t : audio[i].spoken) {
      out += "\n" + t.what + "\n";
      out += "  shown:   " + t.shown + "\n";
      if (t.spoken != t.shown) out += "  said:    " + t.spoken + "\n";
      if (!t.handed.empty()) {
        std::string joined;
        for (const std::string& u : t.handed) joined += (joined.empty() ? "" : " | ") + u;
        out += "  handed:  " + joined + "\n";
      }
      for (const std::string& v : t.voices) out += "  voice:   " + v + "\n";
    }
  }
  return out;
}

void writeProofListing(const std::string& path, const std::vector<Lesson>& lessons,
                       const std::vector<LessonAudio>& audio) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << proofListing(lessons, audio);
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace shici::pack
