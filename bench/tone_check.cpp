// The tone feedback on readings no one tuned it to: for every lesson's poem page, each segment
// is read by synthetic pupils (higher voices at other speeds), once with every tone right and
// once with one syllable's tone changed, and compared with the lesson's packed model segment.
// Prints the share of changed syllables marked and of unchanged ones marked.
//
//   shici-tone-check CONTENT APP [--lessons N] [--other-voices] [--verbose]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pack/audio/lesson_audio.h"
#include "pack/audio/speech.h"
#include "pack/modules/application.h"
#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_reader.h"
#include "runtime/module_file/zip_archive.h"
#include "runtime/sound/sound_decoder.h"
#include "runtime/voice/tone_feedback.h"
#include "screens/reading/segment_syllables.h"
#include "screens/registry.h"

namespace fs = std::filesystem;
using namespace shici;
using pack::Pcm;
using pack::Speaker;

namespace {

// The two lists run in parallel: entry k of each describes the same segment, while the samples
// hold the whole sound. A segment's seconds must be multiplied by the sample rate to find its
// place in them.
struct Model {
  std::vector<float> samples;  // 48 kHz mono
  std::vector<std::vector<SyllableSpan>> syllables;
  std::vector<std::pair<double, double>> segments;  // seconds into the sound
};

// Opens the file twice: through the module reader for the segment player's parameters and labels,
// then as a zip archive for the sound. On false the model may be partly filled, and the caller
// drops it.
bool readModel(const std::string& path, const ClassRegistry& classes, Model* out,
               std::string* error) {
  auto module = readModuleFile(path, classes, error);
  if (!module) return false;
  // Points into the module, which therefore has to stay alive until the cues and syllables are
  // read.
  const ClipSymbol* reading = nullptr;
  for (const auto& [id, symbol] : module->symbols)
    if (symbol.kind == Symbol::Kind::kClip && symbol.clip.className == "segment_player")
      reading = &symbol.clip;
  if (!reading) {
    *error = "no segment player";
    return false;
  }
  const auto& cues = reading->params.at("cues");
  // Labels and segment numbers count from 1, the cue array from 0.
  for (std::size_t k = 1; k <= cues.size(); ++k) {
    const int label = reading->labelFrame("f" + std::to_string(k));
    // Frame 2 is the sound's zero and 24 frames make a second: a label on frame 26 and a cue of 74
    // give a segment from 1.0 to 3.0 s. The start comes from the label, the end from the cue.
    out->segments.push_back({(label - 2) / 24.0, (cues[k - 1].get<int>() - 2) / 24.0});
    out->syllables.push_back(screens::segmentSyllables(reading->params, static_cast<int>(k)));
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  auto zip = ZipArchive::open(bytes, error);
  if (!zip) return false;
  auto ogg = zip->entry("sounds/reading.ogg", 1u << 28, error);
  if (!ogg) return false;
  auto sound = decodeSound(std::span<const std::uint8_t>(*ogg), error);
  if (!sound) return false;
  const std::size_t frames = sound->frames();
  out->samples.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    // Mixes down to one channel by averaging, so 0.2 and 0.4 give 0.3 and the level cannot rise
    // above that of the channels.
    float sum = 0;
    for (int c = 0; c < sound->channels; ++c) sum += sound->samples[i * sound->channels + c];
    out->samples[i] = sum / sound->channels;
  }
  return true;
}

// The tokens with syllable `at` (counting syllables only) given `tone`.
std::vector<std::string> withTone(std::vector<std::string> tokens, std::size_t at, int tone) {
  std::size_t n = 0;
  for (std::string& t : tokens) {
    if (Speaker::pauseMs(t) > 0) continue;
    // The count goes up for every syllable, matching or not, and pauses never reach it. This keeps
    // `at` in step with the tone and span lists, which have no entries for pauses.
    if (n++ != at) continue;
    // An old tone digit is taken off first, so "hao3" given tone 4 becomes "hao4" and not "hao34".
    if (!t.empty() && t.back() >= '1' && t.back() <= '5') t.pop_back();
    t += static_cast<char>('0' + tone);
  }
  return tokens;
}

// A pupil's recording of a segment: the reading with a short wait before it, a little room
// noise, and silence after, as long as the model segment and 1.5 s more.
std::vector<float> recording(const Pcm& reading, double segmentSeconds, std::mt19937& random) {
  const int rate = reading.rate;
  // The wait is 0.3 s. The alignment sum in main subtracts the same 0.3, so the two must change
  // together.
  std::vector<float> out(static_cast<std::size_t>(0.3 * rate), 0.0f);
  out.insert(out.end(), reading.samples.begin(), reading.samples.end());
  // A slow pupil is never cut off, as at least 0.2 s follows the reading. For a 3 s segment read
  // in 4.5 s, 0.3 + 4.5 + 0.2 = 5.0 s wins over 3 + 1.5 = 4.5 s.
  const std::size_t length =
      std::max(out.size() + rate / 5, static_cast<std::size_t>((segmentSeconds + 1.5) * rate));
  out.resize(length, 0.0f);
  // Added after the padding, so the silences carry it too. It draws from the caller's generator,
  // so a change in a recording's length also shifts the random choices made after it.
  std::normal_distribution<float> noise(0.0f, 0.001f);
  for (float& x : out) x += noise(random);
  return out;
}

// The first four count syllables, but `refused` counts whole readings. Syllables with tone 5 enter
// none of them.
struct Tally {
  long changed = 0, changedMarked = 0, unchanged = 0, unchangedMarked = 0, refused = 0;
};

double share(long part, long whole) {
  return whole ? 100.0 * part / whole : 0;
}

}  // namespace

// Works lesson by lesson: reads the packed model, lets each pupil read each segment in two
// variants, and adds up which syllables were marked. Returns 2 for missing arguments and 1 when
// the content or a model cannot be read; poor marks do not change the result of 0.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(
        stderr, "usage: shici-tone-check CONTENT APP [--lessons N] [--other-voices] [--verbose]\n");
    return 2;
  }
  const std::string content = argv[1], app = argv[2];
  // Compared with the lesson's number, not with how many were done. The loop stops at the first
  // number above it, so it counts on lessons in rising order.
  int lessonLimit = 1000;
  bool verbose = false, otherVoices = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lessons") && i + 1 < argc) lessonLimit = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--verbose")) verbose = true;
    if (!std::strcmp(argv[i], "--other-voices")) otherVoices = true;
  }
  ClassRegistry classes;
  screens::registerScreens(classes);
  std::vector<pack::Lesson> lessons;
  try {
    lessons = pack::readLessons(content);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shici-tone-check: %s\n", e.what());
    return 1;
  }
  pack::Speaker speaker;
  // Pupils: higher voices than the model's, one faster and one slower. --other-voices takes two
  // others, never used while the feedback was tuned.
  std::vector<pack::Voice> pupils = {{150, 85, 55, "f4"}, {100, 92, 60, "f2"}};
  if (otherVoices) pupils = {{135, 88, 50, "f5"}, {170, 95, 65, "f1"}};
  // A fixed seed makes the choices and the noise repeat from run to run, so that figures from
  // before and after a change to the feedback can be compared.
  std::mt19937 random(1234);
  Tally all;
  double alignmentError = 0, compareSeconds = 0;
  long compares = 0;
  long alignmentCount = 0;
  for (const pack::Lesson& lesson : lessons) {
    if (lesson.number > lessonLimit) break;
    const std::string path =
        (fs::path(app) / "Menu" / ("lession" + std::to_string(lesson.number)) / "zhengdu.screen")
            .string();
    Model model;
    std::string error;
    if (!readModel(path, classes, &model, &error)) {
      std::fprintf(stderr, "shici-tone-check: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    const auto segments = pack::spokenSegments(lesson);
    Tally lessonTally;
    for (std::size_t k = 0; k < segments.size() && k < model.segments.size(); ++k) {
      const auto& spans = model.syllables[k];
      const std::vector<int> tones = pack::saidTones(segments[k]);
      // Tones, spans and marks are all read with the same index below, so a segment whose counts
      // differ is left out. It does not appear among the refused readings.
      if (tones.size() != spans.size()) continue;
      const auto [from, to] = model.segments[k];
      const std::size_t a = static_cast<std::size_t>(from * SoundData::kRate);
      const std::size_t b =
          std::min(model.samples.size(), static_cast<std::size_t>(to * SoundData::kRate));
      // A view into the model's samples, not a copy, so the model must not change while it is in
      // use.
      const std::span<const float> modelSegment(model.samples.data() + a, b - a);
      // The syllable to change: one whose new tone is said as written and leaves the others'
      // tones as they were (no third tone next to another third).
      std::vector<std::pair<std::size_t, int>> choices;
      for (std::size_t i = 0; i < tones.size(); ++i) {
        if (tones[i] == 5) continue;
        for (int t = 1; t <= 4; ++t) {
          if (t == tones[i]) continue;
          std::vector<int> changed = pack::saidTones(withTone(segments[k], i, t));
          std::vector<int> expected = tones;
          expected[i] = t;
          // For tones 2 3, changing the first to 3 would have it said as 2 again before the other
          // third. The said tones 2 3 then differ from the expected 3 3, and the choice is
          // dropped.
          if (changed == expected) choices.push_back({i, t});
        }
      }
      for (const pack::Voice& voice : pupils) {
        // Variant 0 reads the segment as written, variant 1 with one tone changed.
        for (int variant = 0; variant < 2; ++variant) {
          // Matches no index, so in variant 0 every syllable is counted as unchanged.
          std::size_t at = SIZE_MAX;
          int newTone = 0;
          std::vector<std::string> tokens = segments[k];
          if (variant == 1) {
            // Only the changed reading is skipped; the one as written has already been made.
            if (choices.empty()) continue;
            auto [i, t] = choices[random() % choices.size()];
            at = i;
            newTone = t;
            tokens = withTone(tokens, i, t);
          }
          std::vector<SyllableSpan> truth;
          const Pcm said = speaker.speak(tokens, voice, nullptr, &truth);
          const std::vector<float> pupil = recording(said, to - from, random);
          const auto began = std::chrono::steady_clock::now();
          const ToneFeedback fb =
              compareReadings(modelSegment, SoundData::kRate, spans, pupil, said.rate);
          // Only the comparison is timed, not the speech or the recording. Refused readings count
          // in the average too.
          compareSeconds +=
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
          ++compares;
          if (fb.verdict != ReadingVerdict::Compared || fb.syllables.size() != spans.size()) {
            ++lessonTally.refused;
            if (verbose)
              std::printf("lesson %d segment %zu: not compared (verdict %d)\n", lesson.number,
                          k + 1, static_cast<int>(fb.verdict));
            continue;
          }
          std::string marks;
          if (truth.size() == fb.syllables.size()) {
            for (std::size_t i = 0; i < truth.size(); ++i) {
              // The truth is timed from the start of the speech, the feedback from the start of
              // the recording. A start found at 0.85 s for a syllable said at 0.5 s is 0.85 - 0.3
              // - 0.5 = 0.05 s off.
              alignmentError += std::abs(fb.syllables[i].pupilStart - 0.3 - truth[i].start);
              ++alignmentCount;
            }
          }
          for (std::size_t i = 0; i < spans.size(); ++i) {
            const bool marked = fb.syllables[i].marked;
            // The verbose line has one sign for each syllable: X for a changed tone marked and o
            // for one missed, x for an unchanged one marked, ? for a marked tone 5, and a dot for
            // the rest.
            if (tones[i] == 5) {
              marks += marked ? '?' : '.';
              continue;
            }
            if (i == at) {
              ++lessonTally.changed;
              lessonTally.changedMarked += marked;
              marks += marked ? 'X' : 'o';
              if (verbose)
                std::printf("changed %d to %d: %s\n", tones[i], newTone,
                            marked ? "marked" : "missed");
            } else {
              ++lessonTally.unchanged;
              lessonTally.unchangedMarked += marked;
              marks += marked ? 'x' : '.';
            }
          }
          if (verbose)
            std::printf("lesson %2d segment %zu %s %s\n", lesson.number, k + 1,
                        voice.variant.c_str(), marks.c_str());
        }
      }
    }
    std::printf("lesson %2d: changed %ld/%ld marked, unchanged %ld/%ld marked, %ld not compared\n",
                lesson.number, lessonTally.changedMarked, lessonTally.changed,
                lessonTally.unchangedMarked, lessonTally.unchanged, lessonTally.refused);
    // Counts are summed, not percentages, so each syllable weighs the same however long its lesson
    // is.
    all.changed += lessonTally.changed;
    all.changedMarked += lessonTally.changedMarked;
    all.unchanged += lessonTally.unchanged;
    all.unchangedMarked += lessonTally.unchangedMarked;
    all.refused += lessonTally.refused;
  }
  std::printf(
      "changed syllables marked: %.1f %% (%ld of %ld); unchanged syllables marked: %.1f %% (%ld "
      "of %ld); readings not compared: %ld\n",
      share(all.changedMarked, all.changed), all.changedMarked, all.changed,
      share(all.unchangedMarked, all.unchanged), all.unchangedMarked, all.unchanged, all.refused);
  // With nothing compared this prints 0 instead of dividing by zero, as does the alignment line
  // below.
  std::printf("one comparison took %.0f ms on average (%ld made)\n",
              compares ? 1000 * compareSeconds / compares : 0.0, compares);
  std::printf("syllable starts found %.0f ms from where the pupil's voice said them, on average\n",
              alignmentCount ? 1000 * alignmentError / alignmentCount : 0.0);
  return 0;
}
