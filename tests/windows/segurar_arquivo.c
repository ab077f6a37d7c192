/* Holds a file open without sharing it, as a program that uses it would, so
 * that nobody can delete it until this program ends; or, given a folder,
 * keeps it as its current folder, as an Explorer window opened in it does;
 * or, with --mutex, holds a named mutex, as a program that squats a name
 * another program means to use:
 *
 *     segurar_arquivo.exe FILE | FOLDER | --mutex NAME
 *     -> pronto (once the file, the folder or the name is held)
 *
 * Exits 1 when the file cannot be opened. Built by the installer test. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && wcscmp(argv[1], L"--mutex") == 0) {
        if (CreateMutexW(NULL, TRUE, argv[2]) == NULL) {
            return 1;
        }
    } else if (argc != 2) {
        fputs("uso: segurar_arquivo.exe ARQUIVO|PASTA|--mutex NOME\n", stderr);
        return 2;
    } else {
        DWORD atributos = GetFileAttributesW(argv[1]);
        if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY)) {
            if (!SetCurrentDirectoryW(argv[1])) {
                return 1;
            }
        } else if (CreateFileW(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL) ==
                   INVALID_HANDLE_VALUE) {
            return 1;
        }
    }
    puts("pronto");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
