#pragma once

#include <QPixmap>

// The built-in 24 x 24 pictures of item patterns, white on transparent, one per
// subject: 0 two speech bubbles, 1 a bubble with a question mark, 2 a box with a
// question mark on a network node, 3 a megaphone, 4 a branching path, 5 a
// hierarchy chart, 6 a page of text, 7 a picture file, 8 a loudspeaker, 9 a film
// camera, 10 stacked frames with a play symbol, 11 the letters f(x), 12 a filled
// square in a frame, 13 a bell, 14 angle brackets on a filled square, 22 a
// bubble with a pencil, 23 a face with a sparkle, 24 a waste bin with a cross;
// any other index a square with a dotted outline.
QPixmap FlowChartBuiltInIcon(int AIndex);
