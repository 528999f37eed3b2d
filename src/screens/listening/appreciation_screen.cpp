#include "screens/listening/appreciation_screen.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module/module.h"
#include "runtime/module_file/module_data.h"
#include "screens/content_contract.h"
#include "screens/registry.h"

namespace shici::screens {

namespace {

// "pages": for each of the three recordings, the rising starts of its pages in milliseconds,
// the first 0. Without it each recording has one page.
bool readPages(const nlohmann::json& params, std::vector<double> (&pages)[3], std::string* why) {
  for (auto& list : pages) list = {0.0};
  const auto it = params.find("pages");
  if (it == params.end()) return true;
  if (!it->is_array() || it->size() != 3) {
    *why = "class parameter 'pages' must hold three lists, one a recording";
    return false;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const nlohmann::json& list = (*it)[k];
    if (!list.is_array() || list.empty() || list.size() > 1000) {
      *why = "recording " + std::to_string(k + 1) + " needs from 1 to 1000 page starts";
      return false;
    }
    pages[k].clear();
    for (const nlohmann::json& start : list) {
      if (!start.is_number() || start.get<double>() < 0 || start.get<double>() > 3.6e6 ||
          (pages[k].empty() ? start.get<double>() != 0 : start.get<double>() <= pages[k].back())) {
        *why = "recording " + std::to_string(k + 1) +
               "'s page starts must rise strictly from 0 ms, within an hour";
        return false;
      }
      pages[k].push_back(start.get<double>());
    }
  }
  return true;
}

}  // namespace

AppreciationScreen::AppreciationScreen(Clip& clip) : Script(clip), lights_(clip) {
  // Content that fails the contract is refused before this runs; one page each otherwise.
  std::string why;
  if (!readPages(clip.params(), pages_, &why))
    for (auto& list : pages_) list = {0.0};
  clip.setFrameAction(1, [this] { frame1(); });
  exposeField("sc", [this] { return std::string(sc ? "set" : "empty"); });
  exposeField("n", &n);
  exposeField("position", &position);
  exposeField("isStart", &isStart);
  exposeField("isPlay", &isPlay);
  exposeField("i", &i);
}

// Does not stop the root clip: it has a single frame, which the held start cannot leave.
void AppreciationScreen::frame1() {
  isPlay = false;
  isStart = false;
  sd1 = module().newSound("s1");
  sd2 = module().newSound("s2");
  sd3 = module().newSound("s3");
  for (i = 1; i < 4; ++i) {
    wire(clip().instance("a" + std::to_string(i)), "aFun", [this](const Click& c) { aFun(c); });
  }
  wire(clip().instance("_Start"), "bofangF", [this](const Click& c) { bofangF(c); });
  wire(clip().instance("_Pause"), "zantingF", [this](const Click& c) { zantingF(c); });
  wire(clip().instance("_back"), "backF", [this](const Click& c) { backF(c); });
  clip().instanceAs<Clip>("panel")->gotoAndStop(1);
  module().onTick(this, "showState", [this] {
    showState();
    showPage();
  });
  showState();
}

void AppreciationScreen::showState() {
  lights_.show(!isStart               ? PlayState::kIdle
               : !isPlay              ? PlayState::kPaused
               : sc && sc->sounding() ? PlayState::kPlaying
                                      : PlayState::kIdle);
}

void AppreciationScreen::aFun(const Click& click) {
  isStart = true;
  isPlay = true;
  n = numberAfterFirst(click.control.name());
  if (sc) sc->stop();
  sc = recording(n).start(0);
  // What is being heard: the chosen button selected, its text's first page on the panel.
  clip().instanceAs<Clip>("panel")->gotoAndStop(pageFrame(n, 1));
  showState();
}

// Paused, the page stays; after the end the last page stays.
void AppreciationScreen::showPage() {
  if (!isStart || !isPlay || !sc || n < 1 || n > 3) return;
  const std::vector<double>& starts = pages_[n - 1];
  const double at = sc->position();
  const int page = std::max<int>(
      1, static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()));
  const auto panel = clip().instanceAs<Clip>("panel");
  if (panel->currentFrame() != pageFrame(n, page)) panel->gotoAndStop(pageFrame(n, page));
}

int AppreciationScreen::pageFrame(int k, int page) const {
  k = std::clamp(k, 1, 3);
  int frame = 1;
  for (int j = 1; j < k; ++j) frame += static_cast<int>(pages_[j - 1].size());
  return frame + page;
}

// A recording that played to its end still counts as playing: Start then does nothing.
void AppreciationScreen::bofangF(const Click& click) {
  if (isStart && !isPlay) {
    sc = recording(n).start(position);
    isPlay = true;
  }
  showState();
}

void AppreciationScreen::zantingF(const Click& click) {
  if (isStart && isPlay) {
    position = sc->position();
    sc->stop();
    isPlay = false;
  }
  showState();
}

// Silence on leaving comes from the unload of this module, not from here.
void AppreciationScreen::backF(const Click& click) {
  module().dispatch("fanhui");
}

Sound& AppreciationScreen::recording(int k) const {
  if (k == 2) return *sd2;
  if (k == 3) return *sd3;
  return *sd1;
}

void AppreciationScreen::contract(ContractCheck& check) {
  check.instance("a1").instance("a2").instance("a3");
  check.instance("_Start").instance("_Pause").instance("_back");
  PlayLights::contract(check);
  std::vector<double> pages[3];
  std::string why;
  if (!readPages(check.clip().params, pages, &why)) check.fail(why);
  const std::size_t frames = 1 + pages[0].size() + pages[1].size() + pages[2].size();
  if (const ClipSymbol* panel = placedClip(check, "panel");
      panel && panel->frames < static_cast<int>(frames))
    check.fail("clip 'panel' needs frames 1 to " + std::to_string(frames) +
               ", one before any choice and one for each page");
  check.sound("s1").sound("s2").sound("s3");
  // The held start plays the clip 1500 ms after it is ready; it must not leave frame 1.
  singleFrame(check);
}

}  // namespace shici::screens
