/*
 * Works out afresh, at each call, which wired controls a press would reach and in what order, and
 * moves the focus through that list. The focus is held weakly and checked against the list at each
 * use, so a control that is covered or hidden loses the ring without being told. Both the list and
 * the press point use the centre of a control's part on the stage, so they agree.
 */
#include "runtime/input/keyboard_focus.h"

#include <algorithm>

#include "runtime/module_file/stage_format.h"

namespace shici {
namespace {

// A rectangle wholly off the stage comes out with no positive size: x -50 and width 30 give a
// width of -20.
Rect onStage(const Rect& r) {
  const double l = std::max(r.x, 0.0), t = std::max(r.y, 0.0);
  const double right = std::min(r.x + r.w, double(kStageWidth));
  const double bottom = std::min(r.y + r.h, double(kStageHeight));
  return {l, t, right - l, bottom - t};
}

DisplayObject* wiredAncestor(DisplayObject* hit) {
  for (DisplayObject* o = hit; o; o = o->parent())
    if (o->wired()) return o;
  return nullptr;
}

void collectWired(const Container& c, std::vector<DisplayObject*>* out) {
  for (const DisplayPtr& child : c.children()) {
    // A hidden container is skipped with all that is inside it.
    if (!child->visible()) continue;
    if (child->wired()) out->push_back(child.get());
    if (auto* inner = dynamic_cast<const Container*>(child.get())) collectWired(*inner, out);
  }
}

}  // namespace

std::vector<DisplayObject*> KeyboardFocus::controls() const {
  std::vector<DisplayObject*> wired;
  collectWired(root_, &wired);
  struct Placed {
    DisplayObject* control;
    Rect bounds;
  };
  std::vector<Placed> placed;
  for (DisplayObject* o : wired) {
    if (!o->shownOnStage()) continue;
    const Rect b = onStage(o->stageBounds());
    // The hit may be an unwired child such as a label, so it is traced up to the nearest wired
    // object, which must be this control.
    if (b.empty() || wiredAncestor(root_.hitTest(b.centre())) != o) continue;
    placed.push_back({o, b});
  }
  // Rows: a control whose middle lies within the height of a row's first control joins
  // that row; the rows go down the stage, each read from the left.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.bounds.y < b.bounds.y; });
  std::vector<DisplayObject*> order;
  for (std::size_t start = 0; start < placed.size();) {
    // This names a place in the list, not a control: the sort by x may put another there, so the
    // row's end is found first. With y 100 and height 40, middles down to 140 join.
    const Rect& first = placed[start].bounds;
    std::size_t end = start + 1;
    while (end < placed.size() && placed[end].bounds.centre().y <= first.y + first.h) ++end;
    std::stable_sort(placed.begin() + start, placed.begin() + end,
                     [](const Placed& a, const Placed& b) { return a.bounds.x < b.bounds.x; });
    for (std::size_t k = start; k < end; ++k) order.push_back(placed[k].control);
    start = end;
  }
  return order;
}

DisplayObject* KeyboardFocus::focused() const {
  auto focus = focus_.lock();
  if (!focus) return nullptr;
  std::vector<DisplayObject*> all = controls();
  return std::find(all.begin(), all.end(), focus.get()) != all.end() ? focus.get() : nullptr;
}

DisplayObject* KeyboardFocus::controlNamed(const std::string& name) const {
  std::vector<DisplayObject*> all = controls();
  std::vector<DisplayObject*> wired;
  collectWired(root_, &wired);  // in drawing order: the last is the topmost
  for (auto it = wired.rbegin(); it != wired.rend(); ++it)
    if ((*it)->name() == name && std::find(all.begin(), all.end(), *it) != all.end()) return *it;
  return nullptr;
}

Point KeyboardFocus::pressPoint(const DisplayObject& control) {
  return onStage(control.stageBounds()).centre();
}

void KeyboardFocus::step(int direction) {
  std::vector<DisplayObject*> all = controls();
  if (all.empty()) {
    focus_.reset();
    ringShown_ = true;
    return;
  }
  auto focus = focus_.lock();
  // With no focus this looks for null, which is not in the list, so the step starts from an end.
  auto at = std::find(all.begin(), all.end(), focus.get());
  std::size_t index;
  if (at == all.end()) {
    index = direction > 0 ? 0 : all.size() - 1;
  } else {
    const auto n = std::ptrdiff_t(all.size());
    // Adding n keeps the remainder from going negative: back from 0 among 5 gives (0 - 1 + 5) % 5
    // = 4.
    index = std::size_t(((at - all.begin()) + direction + n) % n);
  }
  focus_ = all[index]->shared_from_this();
  ringShown_ = true;
}

void KeyboardFocus::showRing() {
  if (!focused()) {
    step(+1);
    return;
  }
  ringShown_ = true;
}

Rect KeyboardFocus::ringBounds() {
  DisplayObject* focus = ringShown_ ? focused() : nullptr;
  return focus ? ring_.bounds(*focus) : Rect{};
}

void KeyboardFocus::drawRing(cairo_t* cr) {
  if (DisplayObject* focus = ringShown_ ? focused() : nullptr) ring_.draw(cr, *focus);
}

}  // namespace shici
