// quarn-demo: the runtime's demonstration program under the same command line as the game,
// for trying and testing the runtime by itself.
#include "app/demo_program.h"
#include "app/run.h"

int main(int argc, char** argv) { return quarn::run_command(argc, argv, quarn::demo::program, quarn::ProgramData::None); }
