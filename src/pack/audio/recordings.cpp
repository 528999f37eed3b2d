/*
 * Finds the recordings in a lesson's folder, decodes them to levelled mono speech, and estimates
 * where the sentences in one begin. The search matches file names against the lesson's list and
 * opens each match just to check its header; the samples are decoded later, by a separate call
 * that opens the file again under the same checks. Decoded sound is brought to one rate before its
 * levels are taken, because the level windows are a fixed number of samples. Those short-time
 * levels serve both the trimming of silence and the search for pauses between sentences.
 */
#include "pack/audio/recordings.h"

#include <ebur128.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "pack/source/closest_name.h"
#include "pack/source/source_file.h"
#include "runtime/sound/resampler.h"
#include "runtime/sound/sound.h"

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = SoundData::kRate;
// The longest recording used: more than any narration needs, and with the highest rate a
// bound on what a small compressed file may make the pack decode (about 230 MB).
constexpr double kMaxSeconds = 10 * 60;
// With the time limit this gives the bound above: 600 s × 96000 samples × 4 bytes is 230.4 million
// bytes of mono float.
constexpr int kMaxInputRate = 96000;
constexpr int kMaxChannels = 8;
constexpr std::uint64_t kMaxFileBytes = 512ull << 20;

// What libsndfile reads here, and what people save recordings as that it does not.
constexpr const char* kReadable[] = {"wav", "flac", "ogg", "oga", "opus", "mp3", "aif", "aiff"};
// A known format that is refused: the lower-case ending to compare with, and the name to show in
// the note.
struct Unreadable {
  const char* extension;
  const char* called;
};
constexpr Unreadable kUnreadable[] = {{"m4a", "M4A (AAC)"}, {"aac", "AAC"}, {"mp4", "MP4"},
                                      {"wma", "WMA"},       {"amr", "AMR"}, {"3gp", "3GP"},
                                      {"webm", "WebM"},     {"caf", "CAF"}, {"ape", "APE"}};
constexpr char kSaveAs[] = "save it as WAV or MP3 (in Audacity: File, Export)";

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of non-ASCII names can be where char is signed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool readable(const std::string& extension) {
  return std::any_of(std::begin(kReadable), std::end(kReadable),
                     [&](const char* e) { return extension == e; });
}

// "lessons/09/audio/reading3.wav": short enough to read, clear enough to find.
std::string shown(const fs::path& file) {
  const fs::path audio = file.parent_path(), lesson = audio.parent_path();
  // Shortened only when the file lies two folders below one called "lessons"; otherwise the whole
  // path is shown.
  if (lesson.parent_path().filename() != "lessons") return file.string();
  return (fs::path("lessons") / lesson.filename() / audio.filename() / file.filename()).string();
}

// Lets the owning pointer close the sound on every way out, including the throws that follow a
// successful open.
struct SoundCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundCloser>;

// Opens a recording, its header checked against what the pack decodes, without reading
// its samples. Only a regular file is opened, never waiting on a FIFO. Throws naming it.
SoundFile openRecording(const std::string& path, SF_INFO* info) {
  std::string why;
  const int fd = openSourceFile(path, kMaxFileBytes, &why);
  if (fd < 0) throw std::runtime_error("the recording " + path + " " + why);
  *info = SF_INFO{};
  // SF_TRUE hands the descriptor over to libsndfile, so closing the sound closes the file too.
  SoundFile sound(sf_open_fd(fd, SFM_READ, info, SF_TRUE));
  if (!sound) {
    ::close(fd);
    throw std::runtime_error("the recording " + path + " cannot be read as a sound (" +
                             sf_strerror(nullptr) + "); " + kSaveAs);
  }
  if (info->channels < 1 || info->channels > kMaxChannels)
    throw std::runtime_error("the recording " + path + " has " + std::to_string(info->channels) +
                             " channels; save it as mono or stereo");
  if (info->samplerate < 8000 || info->samplerate > kMaxInputRate)
    throw std::runtime_error("the recording " + path + " is recorded at " +
                             std::to_string(info->samplerate / 1000) +
                             " kHz; save it at 48 kHz or 44.1 kHz");
  // This is the length the header claims; readRecording counts the frames again as it decodes
  // them.
  const double seconds = double(info->frames) / info->samplerate;
  if (seconds > kMaxSeconds)
    throw std::runtime_error("the recording " + path + " lasts " +
                             std::to_string(static_cast<int>(seconds / 60)) +
                             " minutes; a recording may last at most " +
                             std::to_string(static_cast<int>(kMaxSeconds / 60)));
  return sound;
}

// "reading-9" when lesson 9 has six segments: what the numbers of that family are.
std::string outOfRange(const std::string& stem, const Lesson& lesson) {
  // The title and the author line come before the rows, so a lesson of four rows has segments 1 to
  // 6.
  const int segments = static_cast<int>(lesson.rows.size()) + 2;
  for (const char* family : {"reading-", "recite-a-", "recite-b-", "appreciation-"}) {
    const std::string f = family;
    // rfind with position 0 tests for a prefix. The bare prefix is passed over, since an empty run
    // of digits would satisfy the all_of test below.
    if (stem.rfind(f, 0) != 0 || stem.size() == f.size()) continue;
    const std::string digits = stem.substr(f.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits.size() > 4)
      continue;
    if (f == "appreciation-") return stem + ": there are appreciation-1 to appreciation-3";
    return stem + ": lesson " + std::to_string(lesson.number) + " has segments 1–" +
           std::to_string(segments) + " (1 the title, 2 the author line, 3–" +
           std::to_string(segments) + " the rows)";
  }
  return "";
}

// Short-time levels of a mono sound: one RMS in dB every 10 ms.
struct Levels {
  // 480 samples at 48 kHz, whatever rate the Pcm itself states, so sound must be resampled before
  // it is measured.
  static constexpr int kWindow = kRate / 100;
  std::vector<double> db;
  double noise = -120, peak = -120;  // a low percentile of the windows and the loudest one
  // The higher of two bounds, in dB. With noise at -60 and a peak of -20 it is max(-48, -65) =
  // -48; with digital silence at -120 behind the same peak it is max(-108, -65) = -65, so that
  // faint sounds do not count as voice.
  double threshold() const { return std::max(noise + 12, peak - 45); }
};

Levels levelsOf(const Pcm& mono) {
  Levels l;
  const std::size_t n = mono.samples.size();
  for (std::size_t at = 0; at < n; at += Levels::kWindow) {
    const std::size_t end = std::min(n, at + Levels::kWindow);
    double sum = 0;
    for (std::size_t i = at; i < end; ++i) sum += double(mono.samples[i]) * mono.samples[i];
    // The last window may be short, so the sum is divided by its real length. The floor of 1e-12
    // keeps the logarithm finite and makes silence -120 dB.
    l.db.push_back(10 * std::log10(std::max(sum / double(end - at), 1e-12)));
  }
  if (l.db.empty()) return l;
  std::vector<double> sorted = l.db;
  std::sort(sorted.begin(), sorted.end());
  // The value a tenth of the way up the sorted windows: of 600 windows, the one at index 60. A
  // single odd quiet window therefore does not set the noise level.
  l.noise = sorted[sorted.size() / 10];
  l.peak = sorted.back();
  return l;
}

}  // namespace

std::vector<std::string> recordingNames(const Lesson& lesson) {
  std::vector<std::string> names;
  const int segments = static_cast<int>(lesson.rows.size()) + 2;
  for (const char* family : {"reading-", "recite-a-", "recite-b-"})
    for (int k = 1; k <= segments; ++k) names.push_back(family + std::to_string(k));
  names.push_back("narration");
  for (int k = 1; k <= 3; ++k) names.push_back("appreciation-" + std::to_string(k));
  return names;
}

FoundRecordings findRecordings(const Lesson& lesson) {
  FoundRecordings found;
  const fs::path audio = fs::path(lesson.folder) / "audio";
  std::error_code ec;
  // A missing folder is no error: the lesson simply has no recordings.
  if (!fs::is_directory(audio, ec)) return found;
  std::vector<fs::path> entries;
  // "lessons/09/audio/", as the notes show it.
  const std::string folder = shown(audio / "x").substr(0, shown(audio / "x").size() - 1);
  constexpr std::size_t kMostEntries = 10000;
  for (auto it = fs::directory_iterator(audio, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (entries.size() == kMostEntries)
      throw std::runtime_error(folder + " holds more than " + std::to_string(kMostEntries) +
                               " files; keep only the lesson's recordings there");
    entries.push_back(it->path());
  }
  // Directory order is unspecified. Sorting makes the notes repeatable and settles which of two
  // files for one name is used: reading-1.mp3 comes before reading-1.wav and wins.
  std::sort(entries.begin(), entries.end());
  const std::vector<std::string> names = recordingNames(lesson);
  const std::string first = names.front(), last = names[names.size() - 5];
  // Named one a line, up to a screenful; a folder of thousands is counted, not listed.
  constexpr std::size_t kMostNotes = 20;
  std::size_t ignored = 0;
  auto ignore = [&](const fs::path& p, const std::string& why) {
    // Counted even when no note is added, because the closing note needs the total: 25 ignored
    // entries give 20 notes and "5 more files".
    if (++ignored <= kMostNotes) found.notes.push_back("ignored " + shown(p) + ": " + why);
  };
  for (const fs::path& p : entries) {
    const std::string file = p.filename().string();
    const auto dot = file.rfind('.');
    // Split at the last dot and lower-cased, so "Reading-3.WAV" matches reading-3. Without a dot
    // the whole name is the stem and the ending is empty.
    const std::string stem = lower(dot == std::string::npos ? file : file.substr(0, dot));
    const std::string extension = dot == std::string::npos ? "" : lower(file.substr(dot + 1));
    const bool named = std::find(names.begin(), names.end(), stem) != names.end();
    // Tested before the ending, so that a folder called reading-1.wav is not opened as a sound.
    if (fs::is_directory(p, ec)) {
      ignore(p, "a folder; put the recordings themselves into audio/");
      continue;
    }
    if (!readable(extension)) {
      const auto other =
          std::find_if(std::begin(kUnreadable), std::end(kUnreadable),
                       [&](const Unreadable& u) { return extension == u.extension; });
      // Three cases, from the most specific advice to the least: a known format that cannot be
      // read, a name that is or nearly is a recording's, and a file that has nothing to do with
      // recordings.
      if (other != std::end(kUnreadable)) {
        ignore(p, std::string(other->called) + " recordings cannot be read; " + kSaveAs);
      } else if (named || !closestName(stem, names).empty()) {
        ignore(p, (extension.empty() ? std::string("a name without an ending")
                                     : "." + extension + " is not a sound format") +
                      "; " + kSaveAs + ", as " + (named ? stem : closestName(stem, names)) +
                      ".wav");
      } else {
        ignore(p, "not a recording; the names are " + first +
                      " … , recite-a-1 …, recite-b-1 …, "
                      "narration, appreciation-1 … appreciation-3, as in the README");
      }
      continue;
    }
    if (named) {
      // The file already taken keeps the name, and the later one gets a note without being opened.
      if (auto taken = found.files.find(stem); taken != found.files.end()) {
        ignore(p, fs::path(taken->second).filename().string() + " is used for " + stem +
                      " already; keep one of the two");
        continue;
      }
      SF_INFO info;
      // The returned sound is a temporary, closed again at the end of this statement. A throw here
      // ends the whole search rather than adding a note.
      openRecording(p.string(), &info);  // refused now, not after the speech of every lesson
      found.files[stem] = p.string();
      continue;
    }
    // reading-3.wav.wav: saved with its ending typed once more.
    const auto inner = stem.rfind('.');
    if (inner != std::string::npos && readable(stem.substr(inner + 1)) &&
        std::find(names.begin(), names.end(), stem.substr(0, inner)) != names.end()) {
      ignore(p,
             "its name ends in ." + stem.substr(inner + 1) + " twice; did you mean " + stem + "?");
      continue;
    }
    // Tried before the spelling suggestion, so that a number past the lesson's last segment is
    // answered with the range and not with a neighbouring name.
    if (const std::string range = outOfRange(stem, lesson); !range.empty()) {
      ignore(p, range);
      continue;
    }
    if (const std::string near = closestName(stem, names); !near.empty()) {
      ignore(p, "did you mean " + near + "." + extension + "?");
      continue;
    }
    ignore(p, "not a recording's name; the names are " + first + " … " + last +
                  ", recite-a-1 …, recite-b-1 …, narration, appreciation-1 … appreciation-3");
  }
  if (ec) throw std::runtime_error("cannot read " + audio.string() + ": " + ec.message());
  if (ignored > kMostNotes)
    found.notes.push_back("ignored " + std::to_string(ignored - kMostNotes) + " more files in " +
                          folder);
  return found;
}

double loudness(const Pcm& mono) {
  if (mono.samples.empty()) return -120;
  // ebur128_destroy takes the address of the pointer, hence the small wrapper as deleter.
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
      ebur128_init(1, static_cast<unsigned long>(mono.rate), EBUR128_MODE_I),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  // Stays at minus infinity if the state cannot be made or the frames cannot be added, which leads
  // to the fallback below. Sound too quiet for the gate ends there as well.
  double lufs = -HUGE_VAL;
  if (state && ebur128_add_frames_float(state.get(), mono.samples.data(), mono.samples.size()) ==
                   EBUR128_SUCCESS)
    ebur128_loudness_global(state.get(), &lufs);
  if (std::isfinite(lufs)) return lufs;
  // Shorter than one gating block (0.4 s): the mean square, as the measure weighs it.
  double sum = 0;
  for (float s : mono.samples) sum += double(s) * s;
  // A mean square of 1 gives -0.691, and silence gives -120.691 because of the floor.
  return -0.691 + 10 * std::log10(std::max(sum / mono.samples.size(), 1e-12));
}

Levelled trimAndLevel(Pcm pcm) {
  const Levels l = levelsOf(pcm);
  if (l.db.empty() || l.peak < -80 || l.peak - l.noise < 10)
    throw std::runtime_error("holds no speech (nothing stands out of its noise); record it again");
  const double threshold = l.threshold();
  std::size_t firstLoud = 0, lastLoud = l.db.size() - 1;
  while (l.db[firstLoud] < threshold) ++firstLoud;
  while (l.db[lastLoud] < threshold) --lastLoud;
  // A breath of margin either side, so that the voice neither starts nor ends abruptly.
  constexpr std::size_t kBefore = 10, kAfter = 20;  // windows of 10 ms
  // Compared before subtracting, since the unsigned difference would wrap below zero. With the
  // first loud window at 30 the cut falls at window 20, which is sample 9600.
  const std::size_t from = (firstLoud > kBefore ? firstLoud - kBefore : 0) * Levels::kWindow;
  const std::size_t to =
      std::min(pcm.samples.size(), (lastLoud + 1 + kAfter) * std::size_t(Levels::kWindow));
  Levelled out;
  // Just the cut at the start is reported: 9600 samples at 48 kHz are 200 ms.
  out.trimmedMs = from * 1000.0 / pcm.rate;
  out.pcm.rate = pcm.rate;
  out.pcm.channels = 1;
  out.pcm.samples.assign(pcm.samples.begin() + from, pcm.samples.begin() + to);

  float peak = 0;
  for (float s : out.pcm.samples) peak = std::max(peak, std::abs(s));
  const double peakDb = 20 * std::log10(std::max(peak, 1e-9f));
  // The smaller of two gains: the one that reaches the target loudness and the one that brings the
  // peak to -1 dBFS. At -30 LUFS with a peak of -6 dB these are 11.7 and 5, so 5 dB is applied and
  // the speech stays below the target. Both are measured after trimming, so the silence cut away
  // has no influence.
  out.gainDb = std::min(kSpeechLoudness - loudness(out.pcm), -1.0 - peakDb);
  const float gain = static_cast<float>(std::pow(10.0, out.gainDb / 20));
  for (float& s : out.pcm.samples) s *= gain;
  return out;
}

Levelled readRecording(const std::string& path) {
  SF_INFO info;
  SoundFile sound = openRecording(path, &info);
  // Folded to mono as it is read, at the file's rate; a header that under-states the length
  // still stops at the limit.
  const std::size_t most = static_cast<std::size_t>(kMaxSeconds * info.samplerate);
  std::vector<float> mono;
  if (info.frames > 0) mono.reserve(std::min<std::size_t>(std::size_t(info.frames), most));
  constexpr sf_count_t kChunk = 4096;
  std::vector<float> chunk(std::size_t(kChunk) * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(sound.get(), chunk.data(), kChunk);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      float sum = 0;
      for (int c = 0; c < info.channels; ++c) sum += chunk[std::size_t(i) * info.channels + c];
      // The mean, not the sum, so that mixing channels cannot exceed full scale: 0.5 and 0.1 give
      // 0.3.
      mono.push_back(sum / info.channels);
    }
    // Checked after each block, so at most 4096 frames beyond the limit are held before the
    // recording is refused.
    if (mono.size() > most)
      throw std::runtime_error("the recording " + path + " lasts more than " +
                               std::to_string(static_cast<int>(kMaxSeconds / 60)) +
                               " minutes; a recording may last at most that");
  }
  // A read returns no frames both at the end and on an error, so the error state must be asked for
  // to tell them apart.
  if (int code = sf_error(sound.get()); code != SF_ERR_NO_ERROR)
    throw std::runtime_error("the recording " + path + " is damaged (" + sf_error_number(code) +
                             "); " + kSaveAs);
  Pcm pcm;
  pcm.rate = kRate;
  pcm.channels = 1;
  // Resampling comes before trimming because the level windows assume 48 kHz.
  pcm.samples = info.samplerate == kRate ? std::move(mono) : resample(mono, 1, info.samplerate);
  try {
    return trimAndLevel(std::move(pcm));
  } catch (const std::runtime_error& e) {
    // trimAndLevel does not know the file, so its message begins with a verb ("holds no speech …")
    // and is completed here.
    throw std::runtime_error("the recording " + path + " " + e.what());
  }
}

std::vector<double> sentenceStarts(const Pcm& mono, const std::vector<double>& weights) {
  const std::size_t n = weights.size();
  std::vector<double> starts(n, 0.0);
  // With one sentence or none there is no boundary to place: the result is a single 0 or empty.
  if (n < 2) return starts;
  const double total = mono.durationMs();
  double sum = 0;
  // Negative weights count as zero, here and in the running sum, so the expected places never run
  // backwards.
  for (double w : weights) sum += std::max(w, 0.0);
  std::vector<double> expected(n - 1);
  double acc = 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    acc += std::max(weights[k], 0.0);
    // Where sentence k should end, by its share of the length. Weights 5, 5, 10 over 8000 ms put
    // the boundaries at 2000 and 4000; if all weights are zero, the sentences share the time
    // equally.
    expected[k] = sum > 0 ? total * acc / sum : total * (k + 1) / n;
  }

  // The pauses: runs of quiet windows of 200 ms or more, inside the voice.
  struct Pause {
    // Milliseconds from the start of the recording; endMs is where the first loud window after the
    // pause begins.
    double startMs, endMs;
  };
  std::vector<Pause> pauses;
  const Levels l = levelsOf(mono);
  const double threshold = l.threshold(), windowMs = 1000.0 * Levels::kWindow / mono.rate;
  std::size_t i = 0;
  while (i < l.db.size() && l.db[i] < threshold) ++i;  // the lead before the voice
  while (i < l.db.size()) {
    if (l.db[i] >= threshold) {
      ++i;
      continue;
    }
    const std::size_t from = i;
    while (i < l.db.size() && l.db[i] < threshold) ++i;
    // A quiet run that reaches the end of the recording is trailing silence and not a pause. Quiet
    // windows 100 to 129 make a pause from 1000 to 1300 ms.
    if (i < l.db.size() && (i - from) * windowMs >= 200)
      pauses.push_back({from * windowMs, i * windowMs});
  }

  // Each boundary takes a pause of its own, in order, or none: a long pause near where the
  // lengths put the boundary is worth most; a boundary without one stays where they put it.
  const std::size_t m = pauses.size();
  auto worth = [&](std::size_t k, std::size_t p) {
    // Seconds of pause, capped at 1.5, less four times the distance from the expected place as a
    // share of the whole. In 10 s of sound a 600 ms pause centred 500 ms away is worth 0.6 - 0.2 =
    // 0.4; centred 2000 ms away it is worth -0.2, less than the 0 of taking none.
    const double length = std::min(pauses[p].endMs - pauses[p].startMs, 1500.0) / 1000.0;
    const double at = 0.5 * (pauses[p].startMs + pauses[p].endMs);
    return length - 4.0 * std::abs(at - expected[k]) / std::max(total, 1.0);
  };
  // best[k][p]: the most that boundaries k.. are worth with pauses p.. left to them.
  std::vector<std::vector<double>> best(n, std::vector<double>(m + 1, 0.0));
  // Filled from the last boundary back, because each entry needs the row after it and the entry to
  // its right. Row n - 1 and its zeros stand for no boundaries left.
  for (std::size_t k = n - 1; k-- > 0;) {
    for (std::size_t p = m + 1; p-- > 0;) {
      double b = best[k + 1][p];  // boundary k without a pause
      // Besides leaving boundary k without a pause, it may pass over pause p or pair the two. With
      // no pause left (p == m) neither is possible, and p + 1 would lie outside the row.
      if (p < m) b = std::max({b, best[k][p + 1], worth(k, p) + best[k + 1][p + 1]});
      best[k][p] = b;
    }
  }
  // Walks the table forward, repeating the choice that gave each entry. Each step advances k, p or
  // both, so the walk ends.
  std::size_t k = 0, p = 0;
  while (k + 1 < n) {
    // An exact comparison of doubles, so this must stay the same expression as the one that filled
    // the table. In a tie, pairing wins.
    if (p < m && best[k][p] == worth(k, p) + best[k + 1][p + 1]) {
      // The next sentence shows a little before the voice comes back.
      const double at =
          pauses[p].endMs - std::min(150.0, 0.5 * (pauses[p].endMs - pauses[p].startMs));
      // The start lies 150 ms before the voice returns, or half the pause if that is less: a pause
      // from 1000 to 1300 ms gives 1150, one from 1000 to 1200 gives 1100. The max keeps the
      // starts in order when the previous boundary was put later.
      starts[k + 1] = std::max(at, starts[k]);
      ++k, ++p;
    } else if (p < m && best[k][p] == best[k][p + 1]) {
      // This pause is given up; the same boundary is tried with the next one.
      ++p;
    } else {
      starts[k + 1] = std::max(expected[k], starts[k]);
      ++k;
    }
  }
  return starts;
}

}  // namespace shici::pack
