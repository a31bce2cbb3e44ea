/*
 * Hands the process's arguments to StartProgram and returns its exit status.
 */
#include "program_main.h"

int main(int argc, char** argv) {
  return geoplait::StartProgram(argc, argv);
}
