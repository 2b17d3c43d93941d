#pragma once

#include <cmath>
#include <memory>

#include "platform/display/display_object.h"

class GameContext;
class Main;

// Helpers shared by the stage set, the puzzle-box base and the item pictures.
namespace stageparts {

// A number that indexes a 1-based table of `max` entries (slot 0 unused).
inline bool inTable(int no, int max) { return no >= 1 && no <= max; }

// One opacity step of 0.05, kept on the grid of twentieths so that every fade takes 20 steps.
inline double fadeStep(double alpha, int direction) {
  return std::round(alpha * 20 + direction) / 20;
}

// Hands the object's whole tree to the display-tree disposer, detached from its parent (without a
// disposer it is only detached).
void disposeTree(Main* main, const rt::DisplayObjectPtr& obj);

// Hands every child the art placed inside `part` to the display-tree disposer and takes it out; the
// part itself stays in place.
void emptyOfArt(GameContext* main, rt::DisplayObjectContainer& part);

}  // namespace stageparts
