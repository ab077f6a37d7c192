// Built with the project's options only to be inspected: a libc call into a
// buffer of known size, which _FORTIFY_SOURCE turns into its checked form
// (__snprintf_chk). Saldora's own executables call no such function where the
// buffer's size is known, so they show no checked call to look for.
#include <cstdio>

int main(int argc, char**) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%d", argc);
    return texto[0] == '1' ? 0 : 1;
}
