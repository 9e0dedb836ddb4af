// What a screen reader hears from the gadgets that only show something: a
// text gadget gives its role as its name and its current text as its value
// (and as readable text); a level meter gives its role and its level.
#pragma once

class LevelMeter;
class QLabel;

// `label` answers with its accessible name (its role, which stays the same)
// and, as its value and text, what it shows at the moment of asking.
void SpeakAsTextGadget(QLabel* label);

// `meter` answers as a progress bar with its level, 0..32000.
void SpeakAsLevelMeter(LevelMeter* meter);
