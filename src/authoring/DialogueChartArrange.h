#pragma once

class TFlowChartFrame;
class TVeltrixDialogue;

// Lays ADialogue, drawn on AChart, out as a tidy tree: the dialogue's pattern
// on top, under each pattern the patterns of its element's items in the
// order of the model's collections, the whole starting at the top-left
// corner of where the patterns were. Characters and events stay inside the
// patterns that contain them; reference lines play no part. Each pattern that
// moves tells its OnMoved once, as a dragged pattern does.
void ArrangeDialogueChart(TFlowChartFrame* AChart, TVeltrixDialogue* ADialogue);
