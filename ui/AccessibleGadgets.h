// What a screen reader hears from the gadgets: a text gadget gives its role
// as its name and its current text as its value (and as readable text); a
// level meter gives its role and its level; the volume and pan bars are
// sliders that give the value the status bar shows.
#pragma once

class LevelMeter;
class QLabel;
class QScrollBar;

// `label` answers with its accessible name (its role, which stays the same)
// and, as its value and text, what it shows at the moment of asking.
void SpeakAsTextGadget(QLabel* label);

// `meter` answers as a progress bar with its level, 0..32000, as its value
// text; it offers nothing to do.
void SpeakAsLevelMeter(LevelMeter* meter);

// `bar` answers as a slider whose value is its position plus `shownOffset`
// (the pan bar's 0..100 is the -50..50 the status bar shows). A value set by
// a screen reader moves the bar as a user's move does, with its event.
void SpeakAsSlider(QScrollBar* bar, int shownOffset);
