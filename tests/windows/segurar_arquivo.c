/* Holds a file open without sharing it, as a program that uses it would, so
 * that nobody can delete it until this program ends; or, given a folder,
 * keeps it as its current folder, as an Explorer window opened in it does:
 *
 *     segurar_arquivo.exe FILE | FOLDER
 *     -> pronto (once the file or the folder is held)
 *
 * Exits 1 when the file cannot be opened. Built by the installer test. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("uso: segurar_arquivo.exe ARQUIVO|PASTA\n", stderr);
        return 2;
    }
    DWORD atributos = GetFileAttributesW(argv[1]);
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!SetCurrentDirectoryW(argv[1])) {
            return 1;
        }
    } else if (CreateFileW(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL) ==
               INVALID_HANDLE_VALUE) {
        return 1;
    }
    puts("pronto");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
