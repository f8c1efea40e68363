// The game's sound cues: which wave file, data\seNN.wav with NN the cue's number, sounds
// for which event. Shared by the game and the tool that makes the files.
#pragma once

namespace quarn::game {

enum class Cue : int {
    MiddleClear = 1,     // a four-cell clearing group
    Reverse = 2,         // space: the piece turns round
    BigClear = 3,        // the five-cell group, a "G" collected, each clearing step of a wipe
    ZeroHardens = 4,     // a "0" turned into "#"
    Beep = 5,            // bullets shown while 0-19; a pause begins or ends
    UrgentBeep = 6,      // bullets shown while 0-9, after Beep
    StageCleared = 7,
    NameEntry = 8,       // the top-ten name entry begins
    CellFalls = 9,       // a cell falls in the settling pass; an endurance row drop settles
    RowDrop = 10,        // an endurance row drop begins
    Landing = 11,        // a piece lands without clearing anything
    Whoosh = 12,         // the down key (fast drop); the title display
    Ending = 13,         // the ending after the last stage
    SideStep = 14,       // the left or right key
    BlockHit = 15,       // a rising piece hits a block or star block
    WipePoints = 16,     // the points of a whole-field wipe
    WipeBegins = 17,
    GameOver = 18,
    NewG = 19,           // endurance: a new "G" is placed
    Bounce = 20,         // a rising piece turns downward at the top or at a reflector
    SmallClear = 21,     // a two- or three-cell clearing group; the end of a stage's countdown
    Choice = 30,         // a menu, option or ranking key; the retry answer; a confirmed name
};

}  // namespace quarn::game
