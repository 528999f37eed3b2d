#include "runtime/input/pointer_input.h"

#include <cmath>

namespace shici {

DisplayObject* PointerInput::controlAt(Point p, DisplayObject** leaf) {
  DisplayObject* hit = root_.hitTest(p);
  if (leaf) *leaf = hit;
  for (DisplayObject* o = hit; o; o = o->parent())
    if (o->wired()) return o;
  return nullptr;
}

void PointerInput::move(Point p) {
  DisplayObject* leaf = nullptr;
  controlAt(p, &leaf);
  auto* button = dynamic_cast<Button*>(leaf);
  auto previous = hover_.lock();
  if (previous.get() != button) {
    if (previous) previous->setPointerState(Button::kUp);
    hover_.reset();
  }
  if (button) {
    bool pressedHere = pressedLook_.lock().get() == button;
    button->setPointerState(pressedHere ? Button::kDown : Button::kOver);
    hover_ = button->shared_from_this();
  }
}

void PointerInput::down(Point p, double ms) {
  DisplayObject* leaf = nullptr;
  DisplayObject* control = controlAt(p, &leaf);
  pressed_.reset();
  pressedLook_.reset();
  const bool inRun = pressedBefore_ && ms - lastPressMs_ <= doubleClick_.intervalMs &&
                     std::abs(p.x - lastPressAt_.x) <= doubleClick_.distance &&
                     std::abs(p.y - lastPressAt_.y) <= doubleClick_.distance;
  pressedBefore_ = true;
  lastPressMs_ = ms;
  lastPressAt_ = p;
  if (!inRun) {
    runControl_.reset();
    if (control) runControl_ = control->shared_from_this();
  } else if (runControl_.lock().get() != control) {
    return;  // the screen changed under the run: this press was meant for the old one
  }
  if (control) pressed_ = control->shared_from_this();
  if (auto* button = dynamic_cast<Button*>(leaf)) {
    button->setPointerState(Button::kDown);
    pressedLook_ = button->shared_from_this();
  }
}

void PointerInput::up(Point p) {
  DisplayObject* leaf = nullptr;
  DisplayObject* control = controlAt(p, &leaf);
  if (auto look = pressedLook_.lock()) {
    const bool over = look.get() == leaf;
    look->setPointerState(over ? Button::kOver : Button::kUp);
    // The button released over is the one under the pointer now: one hover look at a time,
    // even where presses come with no motion between them (a touch screen).
    if (over) {
      if (auto previous = hover_.lock(); previous && previous != look)
        previous->setPointerState(Button::kUp);
      hover_ = look;
    }
  }
  auto pressed = pressed_.lock();
  pressed_.reset();
  pressedLook_.reset();
  if (!pressed || pressed.get() != control) return;
  pressed->deliverClick(Click{*pressed, p});
}

void PointerInput::press(Point p, double ms) {
  // The release takes the pressed button for the one under the pointer; the pointer stayed
  // where it was, and so does its hover look.
  auto hovered = hover_.lock();
  down(p, ms);
  auto look = pressedLook_.lock();
  up(p);
  if (look && look != hovered) look->setPointerState(Button::kUp);
  hover_ = hovered;
  if (hovered && hovered != look) hovered->setPointerState(Button::kOver);
}

}  // namespace shici
