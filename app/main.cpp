/*
 * Runs run_cli on the standard streams and returns its exit code.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) { return app::run_cli(argc, argv, std::cout, std::cerr); }
