/* Reports, as Windows sees them, the primary screen's size and the outer
 * frame and client area of the top-level window with the given title:
 *
 *     janela_windows.exe TITLE
 *     -> tela W H
 *        moldura LEFT TOP RIGHT BOTTOM
 *        cliente X Y WIDTH HEIGHT
 *
 * Exits 1 when no such window exists. Built by the installer test. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("uso: janela_windows.exe TITULO\n", stderr);
        return 2;
    }
    HWND janela = FindWindowW(NULL, argv[1]);
    if (janela == NULL) {
        return 1;
    }
    RECT moldura;
    RECT cliente;
    POINT origem = {0, 0};
    GetWindowRect(janela, &moldura);
    GetClientRect(janela, &cliente);
    ClientToScreen(janela, &origem);
    printf("tela %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    printf("moldura %ld %ld %ld %ld\n", moldura.left, moldura.top, moldura.right, moldura.bottom);
    printf("cliente %ld %ld %ld %ld\n", origem.x, origem.y, cliente.right, cliente.bottom);
    return 0;
}
