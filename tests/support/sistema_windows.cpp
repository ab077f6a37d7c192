// The test system helpers on Windows. The suite runs under Wine, where a
// Windows program can start the Linux tools (Debian's Python) directly: their
// paths and the paths handed to them are translated with Wine's own path
// functions.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "common/texto/caminho_utf8.hpp"
#include "support/sistema.hpp"

namespace saldora::teste {

namespace fs = std::filesystem;

// Gives the same helpers through Win32 and Winsock. Programs take one of two paths: a Windows
// program is started directly and read through a pipe, while a Linux one is handed to /bin/sh,
// itself started by the first path, and leaves its output and exit status in files. Program names,
// arguments and variables are widened from UTF-8 before they reach the system. The functions that
// make sockets start Winsock first, and the other socket functions count on that. Where POSIX
// users or limits would be needed, the answer is a fixed value.
const bool no_windows = true;

namespace {

std::wstring largo(std::string_view texto) { return caminho_utf8(texto).wstring(); }

// Wine's exports from kernel32; absent on Windows itself.
template <typename F>
F funcao_wine(const char* nome) {
    // GetProcAddress gives null for an export that does not exist, so callers must test the
    // pointer before using it.
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), nome)));
}

// A Unix path ("/usr/bin/python3") as Wine's DOS path; others unchanged.
std::wstring programa_windows(const std::string& programa) {
    using Conversao = WCHAR*(CDECL*)(LPCSTR);
    // Looked up once, on the first call, and kept for the life of the process.
    static const auto dos = funcao_wine<Conversao>("wine_get_dos_file_name");
    if (!programa.starts_with('/') || dos == nullptr) {
        return largo(programa);
    }
    WCHAR* convertido = dos(programa.c_str());
    if (convertido == nullptr) {
        return largo(programa);
    }
    // Wine allocates the result on the process heap: it is copied here, then given back with
    // HeapFree.
    std::wstring saida(convertido);
    HeapFree(GetProcessHeap(), 0, convertido);
    return saida;
}

// One argument quoted for CommandLineToArgvW and the C runtime's parser.
std::wstring citar(const std::wstring& argumento) {
    // An empty argument needs the quotes, or it would vanish from the command line. Backslashes
    // alone do not: C:\a passes unchanged.
    if (!argumento.empty() && argumento.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argumento;
    }
    std::wstring saida = L"\"";
    // Backslashes are held back until the next character shows their meaning, since the parser
    // treats them specially only before a quote.
    std::size_t barras = 0;
    for (const wchar_t c : argumento) {
        if (c == L'\\') {
            ++barras;
            continue;
        }
        // Before a quote, n backslashes become 2n+1: the pairs read back as n, and the odd one
        // makes the quote literal. One backslash and a quote thus become three backslashes and a
        // quote.
        if (c == L'"') {
            saida.append(barras * 2 + 1, L'\\');
        } else {
            saida.append(barras, L'\\');
        }
        barras = 0;
        saida += c;
    }
    saida.append(barras * 2, L'\\');
    return saida + L"\"";
}

// Binary mode keeps the bytes as written, with no line end translation. A file that does not open
// gives an empty string.
std::string ler_tudo(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

// Owns one handle and closes it on leaving scope, exceptions included. Both empty values are
// checked because CreateFileW fails with INVALID_HANDLE_VALUE and other calls with null. It must
// not be copied, or the handle would be closed twice; whoever closes it early sets `h` to null.
struct Alca {
    HANDLE h = nullptr;
    ~Alca() {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
};

}  // namespace

fs::path criar_pasta_unica(std::string_view prefixo) {
    std::random_device fonte;
    std::uniform_int_distribution<int> escolha(0, 35);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        std::string nome(prefixo);
        nome += '-';
        for (int i = 0; i < 6; ++i) {
            const int v = escolha(fonte);
            // Maps 0 to 35 onto digits and lowercase letters: 7 gives '7', 10 gives 'a' and 35
            // gives 'z'.
            nome += static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10);
        }
        const fs::path pasta = fs::temp_directory_path() / caminho_utf8(nome);
        // Creating the folder is itself the test for a free name, so two processes cannot both
        // take the same one.
        if (CreateDirectoryW(pasta.c_str(), nullptr)) {
            return pasta;
        }
        // Only a taken name is worth another try; any other error would repeat, so it goes
        // straight to the exception.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    throw std::runtime_error("não foi possível criar uma pasta temporária");
}

namespace {

// A Windows program, with its standard output (and error) through a pipe.
ResultadoComando executar_windows(const std::vector<std::string>& argumentos, bool juntar_erro) {
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Alca leitura;
    Alca escrita;
    if (!CreatePipe(&leitura.h, &escrita.h, &herdavel, 0)) {
        throw std::runtime_error("CreatePipe falhou");
    }
    // Both pipe ends were created inheritable; the child needs only the write end, so the read end
    // is taken back.
    SetHandleInformation(leitura.h, HANDLE_FLAG_INHERIT, 0);
    Alca nulo;
    // Standard input comes from NUL, so a program that reads it gets the end at once instead of
    // waiting.
    nulo.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel,
                         OPEN_EXISTING, 0, nullptr);

    const std::wstring programa = programa_windows(argumentos.at(0));
    // The program is also the first word of the command line, because the child takes its argv[0]
    // from there.
    std::wstring linha = citar(programa);
    for (std::size_t i = 1; i < argumentos.size(); ++i) {
        linha += L' ';
        linha += citar(largo(argumentos[i]));
    }
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = nulo.h;
    inicio.hStdOutput = escrita.h;
    inicio.hStdError = juntar_erro ? escrita.h : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION processo{};
    // Given the program as its own argument, CreateProcessW does not search PATH. It may write to
    // the command line, hence the mutable buffer, and the TRUE lets the child inherit the handles.
    if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &inicio, &processo)) {
        throw std::runtime_error("não foi possível executar " + argumentos.at(0));
    }
    Alca alca_processo{processo.hProcess};
    Alca alca_linha{processo.hThread};
    // The parent's write end must go before reading, or ReadFile would wait forever after the
    // child ended. The null keeps the destructor from closing it again.
    CloseHandle(escrita.h);
    escrita.h = nullptr;

    ResultadoComando resultado;
    char bloco[4096];
    DWORD lidos = 0;
    // When the last writer closes, ReadFile fails with a broken pipe, which is the normal way out
    // of this loop.
    while (ReadFile(leitura.h, bloco, sizeof bloco, &lidos, nullptr) && lidos > 0) {
        resultado.saida.append(bloco, lidos);
    }
    WaitForSingleObject(processo.hProcess, INFINITE);
    DWORD codigo = 0;
    GetExitCodeProcess(processo.hProcess, &codigo);
    // Codes above the range of int turn negative: an access violation, 0xC0000005, gives
    // -1073741819.
    resultado.codigo = static_cast<int>(codigo);
    return resultado;
}

// A Linux program under Wine. Wine starts it with Wine's own standard streams
// and does not wait for it, so /bin/sh runs it with its output in a file and
// writes its exit status to another once it is done, which is waited for.
ResultadoComando executar_linux(const std::vector<std::string>& argumentos, bool juntar_erro) {
    const fs::path pasta = criar_pasta_unica("saldora-comando");
    const fs::path saida = pasta / "saida";
    const fs::path fim = pasta / "fim";
    // The script takes its three settings from $1 to $3 and shifts them away, so "$@" is the
    // command with each argument intact, spaces included. The word "sh" only fills $0. The status
    // is written under a temporary name and then renamed, so `fim` never appears before its
    // content is complete.
    std::vector<std::string> comando{"/bin/sh",
                                     "-c",
                                     "o=$1 j=$2 f=$3; shift 3; "
                                     "if [ \"$j\" = 1 ]; then \"$@\" >\"$o\" 2>&1 </dev/null; "
                                     "else \"$@\" >\"$o\" </dev/null; fi; "
                                     "echo $? >\"$f.tmp\" && mv \"$f.tmp\" \"$f\"",
                                     "sh",
                                     caminho_de_ferramenta(saida),
                                     juntar_erro ? "1" : "0",
                                     caminho_de_ferramenta(fim)};
    comando.insert(comando.end(), argumentos.begin(), argumentos.end());
    // The result is dropped because it describes the start of the shell, not the command.
    executar_windows(comando, false);
    std::error_code erro;
    // Polls every 10 ms with no time limit, so a command that never ends holds the test here.
    while (!fs::exists(fim, erro)) {
        Sleep(10);
    }
    ResultadoComando resultado;
    // stoi stops at the newline echo adds: "3\n" gives 3. The shell reports a signal as 128 plus
    // its number, so SIGKILL gives 137, where the POSIX build gives -1.
    resultado.codigo = std::stoi(ler_tudo(fim));
    resultado.saida = ler_tudo(saida);
    fs::remove_all(pasta, erro);
    return resultado;
}

}  // namespace

ResultadoComando executar(const std::vector<std::string>& argumentos, bool juntar_erro) {
    // at() throws std::out_of_range when the list is empty.
    const std::string& programa = argumentos.at(0);
    // "/usr/bin/python3" goes through the shell; "/tmp/x.exe" and a bare "x" are started as
    // Windows programs, the first after its path is translated.
    if (programa.starts_with('/') && !programa.ends_with(".exe")) {
        return executar_linux(argumentos, juntar_erro);
    }
    return executar_windows(argumentos, juntar_erro);
}

std::string caminho_de_ferramenta(const fs::path& caminho) {
    using Conversao = char*(CDECL*)(LPCWSTR);
    static const auto unix = funcao_wine<Conversao>("wine_get_unix_file_name");
    if (unix == nullptr) {
        return texto_utf8(caminho);
    }
    // A relative path is resolved against the current folder before the conversion.
    char* convertido = unix(fs::absolute(caminho).c_str());
    if (convertido == nullptr) {
        throw std::runtime_error("sem caminho Unix para " + texto_utf8(caminho));
    }
    std::string saida(convertido);
    HeapFree(GetProcessHeap(), 0, convertido);
    return saida;
}

void definir_variavel(const char* nome, const std::string& valor) {
    // An empty value removes the variable here, while setenv on POSIX leaves it set and empty.
    _wputenv_s(largo(nome).c_str(), largo(valor).c_str());
}

void encerrar_processo(int pid) {
    // OpenProcess gives null when the process no longer exists, and then nothing is done.
    if (HANDLE processo = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        ::TerminateProcess(processo, 1);
        ::CloseHandle(processo);
    }
}

int id_processo() { return static_cast<int>(GetCurrentProcessId()); }

std::string inalcancavel_para_outros(const fs::path&) { return {}; }

bool continuar_sem_privilegios(const fs::path&) { return true; }

bool limitar_tamanho_arquivos(std::uintmax_t) { return false; }

bool limitar_memoria(std::uintmax_t) { return false; }

namespace {

// Winsock is started once for the process's relays.
void iniciar_winsock() {
    // A static local is initialised once even when several threads arrive together. A failure is
    // remembered too, so each later call throws again.
    static const bool iniciado = [] {
        WSADATA dados;
        return WSAStartup(MAKEWORD(2, 2), &dados) == 0;
    }();
    if (!iniciado) {
        throw std::runtime_error("WSAStartup falhou");
    }
}

// INVALID_SOCKET has all bits set, so -1 as a Soquete converts to it.
SOCKET como_socket(Soquete soquete) { return static_cast<SOCKET>(soquete); }

}  // namespace

Soquete ouvir_loopback(int& porta, int fila) {
    iniciar_winsock();
    const SOCKET soquete = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int tamanho = sizeof endereco;
    // getsockname must follow bind, which chooses the port because the address holds port zero.
    if (soquete == INVALID_SOCKET ||
        bind(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        getsockname(soquete, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0 ||
        (fila >= 0 && listen(soquete, fila) != 0)) {
        throw std::runtime_error("no free loopback port");
    }
    porta = ntohs(endereco.sin_port);
    return static_cast<Soquete>(soquete);
}

// No other user's listener can be made from here.
Soquete ouvir_loopback_de_outro(int&) { return -1; }

Soquete aceitar(Soquete ouvinte) {
    const SOCKET soquete = accept(como_socket(ouvinte), nullptr, nullptr);
    return soquete == INVALID_SOCKET ? -1 : static_cast<Soquete>(soquete);
}

Soquete conectar_loopback(int porta) {
    iniciar_winsock();
    const SOCKET soquete = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<u_short>(porta));
    if (soquete == INVALID_SOCKET) {
        return -1;
    }
    if (connect(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        closesocket(soquete);
        return -1;
    }
    return static_cast<Soquete>(soquete);
}

Soquete iniciar_conexao_loopback(int porta) {
    iniciar_winsock();
    const SOCKET soquete = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long sem_bloqueio = 1;
    if (soquete == INVALID_SOCKET) {
        return -1;
    }
    // Must be set before connect, which would otherwise wait for the connection to be settled.
    if (ioctlsocket(soquete, FIONBIO, &sem_bloqueio) != 0) {
        closesocket(soquete);
        return -1;
    }
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<u_short>(porta));
    // The usual result is a failure with WSAEWOULDBLOCK while the attempt goes on, so it is not
    // checked.
    static_cast<void>(connect(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco));
    return static_cast<Soquete>(soquete);
}

int esperar_dados(Soquete a, Soquete b, int ms) {
    WSAPOLLFD vigiados[2] = {};
    vigiados[0].fd = como_socket(a);
    vigiados[0].events = POLLRDNORM;
    vigiados[1].fd = b < 0 ? INVALID_SOCKET : como_socket(b);
    vigiados[1].events = POLLRDNORM;
    if (WSAPoll(vigiados, b < 0 ? 1 : 2, ms) == SOCKET_ERROR) {
        return -1;
    }
    // Any event counts, including the hang-ups and errors WSAPoll reports unasked, so a closed
    // peer wakes the caller.
    return (vigiados[0].revents != 0 ? 1 : 0) | (b >= 0 && vigiados[1].revents != 0 ? 2 : 0);
}

long receber(Soquete soquete, char* dados, std::size_t tamanho) {
    // recv takes an int, so `tamanho` must fit in one; SOCKET_ERROR is -1 and passes through as
    // the error result.
    return recv(como_socket(soquete), dados, static_cast<int>(tamanho), 0);
}

bool enviar(Soquete soquete, const char* dados, std::size_t tamanho) {
    while (tamanho > 0) {
        // One send may take only part of the data, so the loop goes on until nothing is left.
        const int n = send(como_socket(soquete), dados, static_cast<int>(tamanho), 0);
        if (n <= 0) {
            return false;
        }
        dados += n;
        tamanho -= static_cast<std::size_t>(n);
    }
    return true;
}

void fechar_soquete(Soquete soquete) {
    // Negative values are passed over, so a listener that was never made can be closed without a
    // check.
    if (soquete >= 0) {
        closesocket(como_socket(soquete));
    }
}

}  // namespace saldora::teste
