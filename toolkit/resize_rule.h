#pragma once

namespace geoplait::toolkit {

// How a control follows in one direction as its dialog's window grows beyond the template
// size: it keeps its place, moves with the far edge, moves with the middle, or grows.
enum class TFollow { kStay, kMove, kMoveHalf, kGrow };

// How one control follows a growing dialog, across and down.
struct TResizeRule {
  int id;
  TFollow across;
  TFollow down;
};

}  // namespace geoplait::toolkit
