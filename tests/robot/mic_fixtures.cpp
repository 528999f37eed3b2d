// Writes the sounds the robot's microphone scripts give as a pupil's voice, made with the
// same synthesizer as the lessons but at a child's pitch, so that no script depends on a
// file kept in the tree:
//   right.wav    lesson 3's second body row with every tone right
//   wrong.wav    the same with the tone of its fifth syllable changed (sài said as sǎi)
//   fast.wav     the row said at twice the speed
//   late.wav     three and a half seconds of silence, then the row: the take ends mid-row
//   cough.wav    a short burst of noise, as a cough
//   silence.wav  a moment of silence (a take after it hears silence too)
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pack/audio/speech.h"

namespace {

bool write(const std::string& path, const std::vector<float>& samples, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    std::fprintf(stderr, "mic_fixtures: cannot write %s\n", path.c_str());
    return false;
  }
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mic_fixtures OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  using shici::pack::Speaker;
  using shici::pack::Voice;
  Speaker speaker;
  const int rate = speaker.sampleRate();
  // A child: higher and a little wider than the lessons' reading voice.
  Voice child = Voice::reading();
  child.pitch = 85;
  child.range = 60;
  child.variant = "f3";
  const std::vector<std::string> right = {"zheng1", "peng2", "chu1", "han4", "sai4", ",",
                                          "gui1",   "yan4",  "ru4",  "hu2",  "tian1"};
  std::vector<std::string> wrong = right;
  wrong[4] = "sai3";
  Voice fast = child;
  fast.rate = child.rate * 2;

  bool ok = true;
  ok &= write(out + "/right.wav", speaker.speak(right, child).samples, rate);
  ok &= write(out + "/wrong.wav", speaker.speak(wrong, child).samples, rate);
  ok &= write(out + "/fast.wav", speaker.speak(right, fast).samples, rate);
  std::vector<float> late(static_cast<std::size_t>(rate * 3.5), 0.0f);
  const auto row = speaker.speak(right, child).samples;
  late.insert(late.end(), row.begin(), row.end());
  ok &= write(out + "/late.wav", late, rate);
  // A cough: 0.3 s of noise, loud at once and dying away.
  std::mt19937 noise(7);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<float> cough(static_cast<std::size_t>(rate * 0.3));
  for (std::size_t i = 0; i < cough.size(); ++i)
    cough[i] = 0.6f * u(noise) * std::exp(-6.0f * i / cough.size());
  ok &= write(out + "/cough.wav", cough, rate);
  ok &= write(out + "/silence.wav", std::vector<float>(rate / 10, 0.0f), rate);
  return ok ? 0 : 1;
}
