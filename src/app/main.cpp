// The desktop program: one window hosting the game.
#include "app/shell.h"

int main(int argc, char** argv) { return vt::runShell(argc, argv); }
