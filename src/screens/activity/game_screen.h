#pragma once

// The game (`huodong2`), a lesson's last activity: fill in the missing character. Each
// round `q<k>` asks for one of three characters (`c1` … `c3`), dealt in a new order every
// time the round comes; only the answer is right. An answer marks the tiles, shows the verse
// right, rings, and once the ring has ended reads the verse aloud (the sound `verse<k>`); the
// next round follows. Rounds missed on the first try come back once more at the end; then
// `result` shows the score on the first try with the verses that were missed, and `_again`
// plays the rounds again in a new order. The random source is seeded anew at every play;
// nothing is kept from one play to the next.
//
// Class parameter "rounds": [{"answer": 1..3}].

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/module/script.h"
#include "runtime/sound/sound.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

class GameScreen : public Script {
 public:
  int n = 1;            // how many rounds this play has shown, the current one included
  int score = 0;        // rounds answered right on the first try
  bool locked = false;  // an answer is showing; choices wait for the next round
  bool again = false;   // the missed rounds' second chance is under way
  int i = 0;            // counter of the loops over the rounds

  std::unique_ptr<Sound> rightSound, wrongSound, verseSound;
  std::shared_ptr<Playback> sc;  // the answer sound or verse reading started last

  explicit GameScreen(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);

  void frame1();
  void aFun(const Click& click);
  void readVerse();
  void nextF();
  void againF(const Click& click);
  void backF(const Click& click);

 private:
  // Deals a new play: a new seed, the rounds in order at the first play and shuffled at
  // every `_again`, every round back to its question, the first one shown.
  void play(bool shuffleRounds);
  void showRound();
  void showResult();
  int current() const { return queue_[pos_]; }  // the round number shown now
  ClipPtr round(int k) const;
  ClipPtr tile(const ClipPtr& q, int c) const;

  std::vector<int> rounds_;  // each round's answer tile
  std::mt19937_64 random_;
  std::vector<int> order_;             // this play's rounds, by number
  std::vector<int> queue_;             // the rounds still to come in this pass
  std::size_t pos_ = 0;                // index into queue_
  std::vector<int> missed_;            // rounds missed on the first try, in the order they came
  std::vector<double> slotX_, slotY_;  // where the result's lines stand, v1 … vN
  std::vector<int> tiles_;             // the current round's tiles from left to right
  std::vector<double> tileX_;          // the three places of the tiles, left to right
};

}  // namespace shici::screens
