#pragma once
// The layout pass that holds texts in their frames. The interface loader runs it on every
// description once the description's owner has translated it, and an owner that later sets texts
// of its own (a dialog showing its message) runs it again.
//
// In the tree of root, every text field that is not editable and every button (pop-up buttons
// shorten their titles themselves) whose title needs more room than its frame gives, as its cell
// lays the title out (Cell::cellSizeForBounds), grows:
// - in height, downwards, its top edge staying: what lies wholly below it in its superview moves
//   down with it, first into the space between them (gaps close down to 8 points), and when the
//   space below runs out the superview grows downwards in turn (keeping a bottom margin of up to
//   20 points), up to the window;
// - in width, when its title does not wrap: a button away from the nearer edge of its superview,
//   pushing the views beside it in its row so that their order and their spacing stay; a label
//   towards the side its text is aligned away from, no further than its superview's edge less the
//   margin on the other side.
// Where every text fits, nothing moves: a second pass after the first changes nothing.

namespace ui {

class View;

void fitTextsToFrames(View& root);

}  // namespace ui
