/* Prints which rights on a file or folder a security descriptor, given in
 * the security descriptor language (SDDL), grants an administrator (this
 * program's token) and a standard user (the same token with Administrators
 * for deny only), as the system's access check decides:
 *
 *     acesso_descritor.exe SDDL
 *     -> administrador ler 1 escrever 1 apagar 1 mudar_acesso 1
 *        usuario ler 1 escrever 0 apagar 0 mudar_acesso 0
 *
 * "ler" is read and execute. The access check needs a group, which the
 * descriptor a folder is given need not name: without one it gets
 * SYSTEM's, which grants nothing. Exits 1 when the descriptor or the tokens
 * cannot be made. Built by the installer test. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <sddl.h>

static int permite(HANDLE token, PSECURITY_DESCRIPTOR descritor, DWORD pedido) {
    GENERIC_MAPPING mapa = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    PRIVILEGE_SET privilegios;
    DWORD tamanho = sizeof privilegios;
    DWORD dado = 0;
    BOOL ok = FALSE;
    MapGenericMask(&pedido, &mapa);
    if (!AccessCheck(descritor, token, pedido, &mapa, &privilegios, &tamanho, &dado, &ok)) {
        return -1;
    }
    return ok && (dado & pedido) == pedido;
}

static void mostrar(const char* quem, HANDLE token, PSECURITY_DESCRIPTOR descritor) {
    printf("%s ler %d escrever %d apagar %d mudar_acesso %d\n", quem,
           permite(token, descritor, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE),
           permite(token, descritor, FILE_GENERIC_WRITE), permite(token, descritor, DELETE),
           permite(token, descritor, WRITE_DAC));
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("uso: acesso_descritor.exe SDDL\n", stderr);
        return 2;
    }
    wchar_t texto[4096];
    const wchar_t* acl = wcsstr(argv[1], L"D:");
    if (acl == NULL || wcslen(argv[1]) + 5 > 4096) {
        return 1;
    }
    if (wcsstr(argv[1], L"G:") == NULL) {
        swprintf(texto, 4096, L"%.*lsG:SY%ls", (int)(acl - argv[1]), argv[1], acl);
    } else {
        wcscpy(texto, argv[1]);
    }
    PSECURITY_DESCRIPTOR descritor = NULL;
    HANDLE processo = NULL;
    HANDLE administrador = NULL;
    HANDLE usuario = NULL;
    BYTE administradores[SECURITY_MAX_SID_SIZE];
    DWORD tamanho = sizeof administradores;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(texto, SDDL_REVISION_1, &descritor,
                                                              NULL) ||
        !OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &processo) ||
        !DuplicateTokenEx(processo, TOKEN_ALL_ACCESS, NULL, SecurityImpersonation,
                          TokenImpersonation, &administrador) ||
        !CreateWellKnownSid(WinBuiltinAdministratorsSid, NULL, administradores, &tamanho)) {
        return 1;
    }
    SID_AND_ATTRIBUTES negado = {administradores, 0};
    if (!CreateRestrictedToken(administrador, 0, 1, &negado, 0, NULL, 0, NULL, &usuario)) {
        return 1;
    }
    mostrar("administrador", administrador, descritor);
    mostrar("usuario", usuario, descritor);
    return 0;
}
