#include "runtime/input/keyboard_focus.h"

#include <algorithm>

#include "runtime/module_file/stage_format.h"

namespace shici {
namespace {

constexpr double kInkRing = 4;    // the dark ring's width, just outside the control
constexpr double kPaperRing = 3;  // the pale ring's width, around the dark one
constexpr double kRingReach = kInkRing + kPaperRing + 2;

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
    if (b.empty() || wiredAncestor(root_.hitTest(b.centre())) != o) continue;
    placed.push_back({o, b});
  }
  // Rows: a control whose middle lies within the height of a row's first control joins
  // that row; the rows go down the stage, each read from the left.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.bounds.y < b.bounds.y; });
  std::vector<DisplayObject*> order;
  for (std::size_t start = 0; start < placed.size();) {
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
  auto at = std::find(all.begin(), all.end(), focus.get());
  std::size_t index;
  if (at == all.end()) {
    index = direction > 0 ? 0 : all.size() - 1;
  } else {
    const auto n = std::ptrdiff_t(all.size());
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

Rect KeyboardFocus::ringBounds() const {
  DisplayObject* focus = ringShown_ ? focused() : nullptr;
  if (!focus) return {};
  const Rect b = onStage(focus->stageBounds());
  return {b.x - kRingReach, b.y - kRingReach, b.w + 2 * kRingReach, b.h + 2 * kRingReach};
}

void KeyboardFocus::drawRing(cairo_t* cr) const {
  DisplayObject* focus = ringShown_ ? focused() : nullptr;
  if (!focus) return;
  const Rect b = onStage(focus->stageBounds());
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Pale paper (#f6f0e1) outside, burnt ink (#1b1a17) inside: against light paper the ink
  // stands out, against a dark painting the paper does, each far past 3:1.
  const double paper = kInkRing + kPaperRing / 2;
  cairo_rectangle(cr, b.x - paper, b.y - paper, b.w + 2 * paper, b.h + 2 * paper);
  cairo_set_source_rgb(cr, 0xf6 / 255.0, 0xf0 / 255.0, 0xe1 / 255.0);
  cairo_set_line_width(cr, kPaperRing + 1);
  cairo_stroke(cr);
  const double ink = kInkRing / 2;
  cairo_rectangle(cr, b.x - ink, b.y - ink, b.w + 2 * ink, b.h + 2 * ink);
  cairo_set_source_rgb(cr, 0x1b / 255.0, 0x1a / 255.0, 0x17 / 255.0);
  cairo_set_line_width(cr, kInkRing);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace shici
