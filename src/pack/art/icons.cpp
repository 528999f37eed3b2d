#include "pack/art/icons.h"

#include <cmath>

#include "pack/art/ink.h"

namespace shici::pack::art {

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double u, Colour ink) {
  auto P = [&](double x, double y) { return Pt{cx + x * u, cy + y * u}; };
  const double stroke = u * 0.16;
  switch (icon) {
    case Icon::kNone:
      break;
    case Icon::kPlay: {
      // A triangle laid in three strokes over a pale wash, the brush lifting at each corner.
      const Pt a = P(-0.4, -0.58), b = P(0.62, 0.0), c = P(-0.4, 0.58);
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_line_to(cr, c.x, c.y);
      cairo_close_path(cr);
      setColour(cr, ink.withAlpha(ink.a * 0.45));
      cairo_fill(cr);
      brush(cr, {a, P(0.1, -0.3), b}, stroke * 1.1, ink, Tip::kTaper, 0.5, 41);
      brush(cr, {b, P(0.1, 0.3), c}, stroke * 1.1, ink, Tip::kTaper, 0.5, 42);
      brush(cr, {c, P(-0.43, 0.0), a}, stroke * 1.3, ink, Tip::kBlunt, 0.4, 43);
      break;
    }
    case Icon::kPause:
      // Two upright strokes pressed down and lifted, slightly leaning, with a dry edge.
      brush(cr, {P(-0.22, -0.58), P(-0.26, 0), P(-0.24, 0.56)}, stroke * 1.7, ink, Tip::kTaper, 0.6,
            44);
      brush(cr, {P(0.28, -0.58), P(0.24, 0), P(0.26, 0.56)}, stroke * 1.7, ink, Tip::kTaper, 0.6,
            45);
      break;
    case Icon::kReplay: {
      // One round stroke, thick where the brush sets down and dry where it runs out, turned
      // back at its end by two short strokes.
      std::vector<Pt> arc;
      for (int i = 0; i <= 12; ++i) {
        const double a = -kPi * 0.3 + i * (kPi * 1.65) / 12;
        arc.push_back(P(0.52 * std::cos(a), 0.52 * std::sin(a)));
      }
      brush(cr, arc, stroke * 1.3, ink, Tip::kTaper, 0.7, 46);
      // The arrow's head: a brushed wedge pointing on round the circle.
      const Pt head = P(0.52 * std::cos(-kPi * 0.3), 0.52 * std::sin(-kPi * 0.3));
      cairo_move_to(cr, head.x - 0.34 * u, head.y - 0.16 * u);
      cairo_line_to(cr, head.x + 0.22 * u, head.y - 0.2 * u);
      cairo_line_to(cr, head.x + 0.02 * u, head.y + 0.34 * u);
      cairo_close_path(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      brush(cr,
            {{head.x - 0.34 * u, head.y - 0.16 * u},
             {head.x - 0.05 * u, head.y - 0.19 * u},
             {head.x + 0.22 * u, head.y - 0.2 * u}},
            stroke * 0.8, ink, Tip::kTaper, 0.4, 55);
      break;
    }
    case Icon::kHint: {
      // A temple bell: a wash of bronze inside a brushed outline, its bands and the knob it
      // hangs by.
      cairo_move_to(cr, cx - 0.42 * u, cy + 0.42 * u);
      cairo_curve_to(cr, cx - 0.36 * u, cy + 0.1 * u, cx - 0.34 * u, cy - 0.45 * u, cx,
                     cy - 0.45 * u);
      cairo_curve_to(cr, cx + 0.34 * u, cy - 0.45 * u, cx + 0.36 * u, cy + 0.1 * u, cx + 0.42 * u,
                     cy + 0.42 * u);
      cairo_close_path(cr);
      setColour(cr, ink.withAlpha(ink.a * 0.4));
      cairo_fill(cr);
      brush(cr, {P(-0.42, 0.42), P(-0.34, -0.1), P(-0.18, -0.44), P(0, -0.46)}, stroke * 0.9, ink,
            Tip::kTaper, 0.4, 47);
      brush(cr, {P(0.42, 0.42), P(0.34, -0.1), P(0.18, -0.44), P(0, -0.46)}, stroke * 0.9, ink,
            Tip::kTaper, 0.4, 48);
      brush(cr, {P(-0.5, 0.44), P(0, 0.4), P(0.5, 0.44)}, stroke * 1.2, ink, Tip::kBlunt, 0.3, 49);
      brush(cr, {P(-0.33, 0.05), P(0, 0.02), P(0.33, 0.05)}, stroke * 0.5, ink);
      brush(cr, {P(0, -0.46), P(0.01, -0.58), P(0, -0.7)}, stroke * 0.9, ink, Tip::kBlunt);
      cairo_arc(cr, cx, cy + 0.55 * u, 0.09 * u, 0, 2 * kPi);
      setColour(cr, ink);
      cairo_fill(cr);
      break;
    }
    case Icon::kSpeaker:
      cairo_move_to(cr, cx - 0.6 * u, cy - 0.18 * u);
      cairo_line_to(cr, cx - 0.35 * u, cy - 0.18 * u);
      cairo_line_to(cr, cx - 0.02 * u, cy - 0.48 * u);
      cairo_line_to(cr, cx - 0.02 * u, cy + 0.48 * u);
      cairo_line_to(cr, cx - 0.35 * u, cy + 0.18 * u);
      cairo_line_to(cr, cx - 0.6 * u, cy + 0.18 * u);
      cairo_close_path(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      for (int k = 0; k < 2; ++k) {
        const double r = 0.25 + 0.22 * k;
        brush(cr,
              {P(0.08 + r * std::cos(-0.8), r * std::sin(-0.8)), P(0.08 + r, 0),
               P(0.08 + r * std::cos(0.8), r * std::sin(0.8))},
              stroke * 0.75, ink, Tip::kTaper);
      }
      break;
    case Icon::kBack:
      // A stroke swept to the left and turned down at its point, as a brush writes a hook,
      // with a short stroke closing the point.
      brush(cr, {P(0.62, 0.12), P(0.1, 0.02), P(-0.35, -0.02), P(-0.6, 0.04)}, stroke * 1.3, ink,
            Tip::kTaper, 0.6, 50);
      brush(cr, {P(-0.2, -0.38), P(-0.42, -0.14), P(-0.62, 0.03)}, stroke * 1.1, ink, Tip::kBlunt,
            0.3, 51);
      brush(cr, {P(-0.62, 0.05), P(-0.42, 0.24), P(-0.18, 0.42)}, stroke * 1.0, ink, Tip::kTaper,
            0.3, 52);
      break;
    case Icon::kQuit:
      // The door: its frame written like the character 门 (a dot, the left post, the lintel
      // turning down into the right post), the leaf standing open as a wash.
      cairo_move_to(cr, cx - 0.28 * u, cy - 0.4 * u);
      cairo_line_to(cr, cx + 0.1 * u, cy - 0.3 * u);
      cairo_line_to(cr, cx + 0.1 * u, cy + 0.66 * u);
      cairo_line_to(cr, cx - 0.28 * u, cy + 0.56 * u);
      cairo_close_path(cr);
      setColour(cr, ink.withAlpha(ink.a * 0.35));
      cairo_fill(cr);
      brush(cr, {P(-0.5, -0.72), P(-0.42, -0.6), P(-0.36, -0.52)}, stroke * 1.2, ink, Tip::kTaper);
      brush(cr, {P(-0.5, -0.44), P(-0.52, 0.1), P(-0.5, 0.68)}, stroke * 1.1, ink, Tip::kTaper, 0.4,
            53);
      brush(
          cr,
          {P(-0.2, -0.62), P(0.2, -0.64), P(0.52, -0.62), P(0.52, 0.1), P(0.5, 0.62), P(0.4, 0.56)},
          stroke * 1.0, ink, Tip::kTaper, 0.4, 54);
      break;
    case Icon::kRight:
      brush(cr, {P(-0.55, 0.0), P(-0.3, 0.22), P(-0.12, 0.45)}, stroke * 1.3, ink, Tip::kBlunt);
      brush(cr, {P(-0.12, 0.45), P(0.2, -0.05), P(0.62, -0.55)}, stroke * 1.3, ink, Tip::kTaper);
      break;
    case Icon::kWrong:
      brush(cr, {P(-0.5, -0.5), P(0, 0.02), P(0.5, 0.52)}, stroke * 1.3, ink, Tip::kTaper);
      brush(cr, {P(0.5, -0.5), P(0, 0), P(-0.5, 0.52)}, stroke * 1.3, ink, Tip::kTaper);
      break;
    case Icon::kIntro: {
      // A picture scroll hung by its cord: a landscape of two peaks and a sun between two
      // level rods, nothing upright that reads as the two bars of a pause.
      brush(cr, {P(-0.3, -0.5), P(0, -0.76), P(0.3, -0.5)}, stroke * 0.45, ink, Tip::kTaper);
      brush(cr, {P(-0.7, -0.5), P(0, -0.53), P(0.7, -0.5)}, stroke, ink, Tip::kBlunt);
      brush(cr, {P(-0.7, 0.56), P(0, 0.58), P(0.7, 0.56)}, stroke, ink, Tip::kBlunt);
      cairo_rectangle(cr, cx - 0.55 * u, cy - 0.44 * u, 1.1 * u, 0.94 * u);
      setColour(cr, ink.withAlpha(ink.a * 0.18));
      cairo_fill(cr);
      brush(cr, {P(-0.5, 0.36), P(-0.22, -0.12), P(0.02, 0.2), P(0.22, 0.0), P(0.5, 0.36)},
            stroke * 0.6, ink, Tip::kTaper);
      cairo_arc(cr, cx + 0.26 * u, cy - 0.24 * u, 0.09 * u, 0, 2 * kPi);
      setColour(cr, ink);
      cairo_fill(cr);
      break;
    }
    case Icon::kReading:
      // An open book: two pages bowed from the spine.
      brush(cr, {P(0, -0.3), P(-0.3, -0.45), P(-0.66, -0.32)}, stroke * 0.8, ink, Tip::kTaper);
      brush(cr, {P(0, -0.3), P(0.3, -0.45), P(0.66, -0.32)}, stroke * 0.8, ink, Tip::kTaper);
      brush(cr, {P(-0.66, -0.32), P(-0.68, 0.05), P(-0.66, 0.42)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(0.66, -0.32), P(0.68, 0.05), P(0.66, 0.42)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(-0.66, 0.42), P(-0.3, 0.3), P(0, 0.45)}, stroke * 0.8, ink, Tip::kBlunt);
      brush(cr, {P(0.66, 0.42), P(0.3, 0.3), P(0, 0.45)}, stroke * 0.8, ink, Tip::kBlunt);
      brush(cr, {P(0, -0.3), P(0.01, 0.08), P(0, 0.45)}, stroke * 0.6, ink, Tip::kBlunt);
      for (int k = 0; k < 2; ++k) {
        const double y = -0.18 + k * 0.22;
        brush(cr, {P(-0.52, y), P(-0.3, y - 0.06), P(-0.12, y)}, stroke * 0.4, ink);
        brush(cr, {P(0.12, y), P(0.3, y - 0.06), P(0.52, y)}, stroke * 0.4, ink);
      }
      break;
    case Icon::kRecite:
      // A reciting mouth with sound spreading from it.
      cairo_save(cr);
      cairo_translate(cr, cx - 0.32 * u, cy);
      cairo_scale(cr, 0.24 * u, 0.14 * u);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      for (int k = 0; k < 3; ++k) {
        const double r = 0.22 + 0.2 * k;
        brush(cr,
              {P(-0.2 + r * std::cos(-0.75), r * std::sin(-0.75)), P(-0.2 + r, 0),
               P(-0.2 + r * std::cos(0.75), r * std::sin(0.75))},
              stroke * 0.7, ink, Tip::kTaper);
      }
      break;
    case Icon::kAppreciate:
      // A plum blossom: five round petals around a heart.
      for (int k = 0; k < 5; ++k) {
        const double a = -kPi / 2 + k * 2 * kPi / 5;
        cairo_arc(cr, cx + 0.32 * u * std::cos(a), cy + 0.32 * u * std::sin(a), 0.23 * u, 0,
                  2 * kPi);
        cairo_close_path(cr);
      }
      setColour(cr, ink.withAlpha(ink.a * 0.9));
      cairo_fill(cr);
      cairo_arc(cr, cx, cy, 0.13 * u, 0, 2 * kPi);
      setColour(cr, kPaper.withAlpha(0.9));
      cairo_fill(cr);
      break;
    case Icon::kActivity:
      // A writing brush laid at a slant, its tip just touching a stroke.
      brush(cr, {P(0.6, -0.62), P(0.25, -0.2), P(-0.05, 0.12)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(-0.02, 0.08), P(-0.16, 0.24), P(-0.34, 0.42)}, stroke * 1.5, ink, Tip::kTaper);
      brush(cr, {P(-0.62, 0.6), P(-0.1, 0.55), P(0.5, 0.6)}, stroke * 0.8, ink, Tip::kTaper);
      break;
    case Icon::kMicrophone: {
      // A microphone's head as a washed capsule on a cradle and a short stand.
      cairo_save(cr);
      cairo_translate(cr, cx, cy - 0.22 * u);
      cairo_scale(cr, 0.24 * u, 0.38 * u);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, ink.withAlpha(ink.a * 0.45));
      cairo_fill(cr);
      brush(cr, {P(-0.22, -0.42), P(-0.25, -0.2), P(-0.2, 0.05), P(0, 0.16)}, stroke * 0.9, ink,
            Tip::kTaper, 0.4, 56);
      brush(cr, {P(0.22, -0.42), P(0.25, -0.2), P(0.2, 0.05), P(0, 0.16)}, stroke * 0.9, ink,
            Tip::kTaper, 0.4, 57);
      brush(cr, {P(-0.42, -0.1), P(-0.36, 0.26), P(0, 0.36), P(0.36, 0.26), P(0.42, -0.1)},
            stroke * 0.8, ink, Tip::kTaper);
      brush(cr, {P(0, 0.36), P(0.01, 0.5), P(0, 0.62)}, stroke, ink, Tip::kBlunt);
      brush(cr, {P(-0.3, 0.66), P(0, 0.63), P(0.3, 0.66)}, stroke, ink, Tip::kBlunt);
      break;
    }
    case Icon::kMemory:
      // A page whose lower lines are veiled: two written lines, then two washed over.
      brush(cr, {P(-0.5, -0.62), P(-0.52, 0), P(-0.5, 0.64)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(0.5, -0.62), P(0.52, 0), P(0.5, 0.64)}, stroke * 0.7, ink, Tip::kBlunt);
      for (int k = 0; k < 2; ++k) {
        const double y = -0.4 + k * 0.26;
        brush(cr, {P(-0.32, y), P(0, y - 0.04), P(0.32, y)}, stroke * 0.6, ink);
      }
      cairo_rectangle(cr, cx - 0.38 * u, cy + 0.06 * u, 0.76 * u, 0.46 * u);
      setColour(cr, ink.withAlpha(ink.a * 0.3));
      cairo_fill(cr);
      break;
  }
}

}  // namespace shici::pack::art
