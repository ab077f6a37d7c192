/* Holds a file open without sharing it, as a program that uses it would, so
 * that nobody can delete it until this program ends:
 *
 *     segurar_arquivo.exe FILE
 *     -> pronto (once the file is held)
 *
 * Exits 1 when the file cannot be opened. Built by the installer test. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("uso: segurar_arquivo.exe ARQUIVO\n", stderr);
        return 2;
    }
    HANDLE arquivo = CreateFileW(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (arquivo == INVALID_HANDLE_VALUE) {
        return 1;
    }
    puts("pronto");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
