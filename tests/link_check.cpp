// Linked with one engine module and the modules it may use, and nothing else:
// a call the wrong way between modules leaves a symbol undefined and fails
// the build.
int main() { return 0; }
