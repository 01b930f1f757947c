// The floor a process start is measured against: a C++ hello world, linked
// like the game (dynamically, with the C++ runtime).
#include <iostream>

int main() { std::cout << "hello, world\n"; }
