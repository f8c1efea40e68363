// quarn: the game.
#include "app/run.h"
#include "game/program.h"

// Game data mode: look for data/ and record the save file.
int main(int argc, char** argv) { return quarn::run_command(argc, argv, quarn::game::program, quarn::ProgramData::Game); }
