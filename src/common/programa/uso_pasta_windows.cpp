// Who uses a program folder, from the list of processes: each one's program
// file (QueryFullProcessImageNameW), its current folder (read from the
// process parameters in its memory) and its user (its token, or else its
// session's).
#include "common/programa/uso_pasta_windows.hpp"

#include <windows.h>

#include <sddl.h>
#include <tlhelp32.h>
#include <winternl.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/sistema/handle_windows.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "common/texto/utf16_windows.hpp"

namespace saldora {

namespace {

using processo::Handle;

// Owners of the memory that the account and session calls hand out.
struct LiberarLocal {
    void operator()(wchar_t* p) const { LocalFree(p); }
};
struct LiberarWts {
    void operator()(wchar_t* p) const { WTSFreeMemory(p); }
};

// Where the 64-bit process environment block keeps the pointer to the
// process parameters, and where those keep the current folder's DOS path (a
// UNICODE_STRING); both fixed since the first 64-bit Windows.
constexpr std::size_t peb_parametros = 0x20;
constexpr std::size_t parametros_pasta_atual = 0x38;

std::wstring largo(const std::string& texto) { return caminho_utf8(texto).wstring(); }

// The full path, in its long form where it exists, without a trailing "\"
// (a drive's root keeps its own).
std::wstring normalizado(const std::wstring& caminho) {
    DWORD n = GetFullPathNameW(caminho.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        return caminho;
    }
    std::wstring cheio(n, L'\0');
    n = GetFullPathNameW(caminho.c_str(), n, cheio.data(), nullptr);
    cheio.resize(n);
    DWORD m = GetLongPathNameW(cheio.c_str(), nullptr, 0);
    if (m > 0) {
        std::wstring longo(m, L'\0');
        m = GetLongPathNameW(cheio.c_str(), longo.data(), m);
        if (m > 0 && m < longo.size()) {
            longo.resize(m);
            cheio = std::move(longo);
        }
    }
    while (cheio.size() > 3 && cheio.back() == L'\\') {
        cheio.pop_back();
    }
    return cheio;
}

// Both already normalised.
bool dentro(std::wstring_view caminho, std::wstring_view pasta) {
    if (pasta.empty() || caminho.size() < pasta.size() ||
        CompareStringOrdinal(caminho.data(), static_cast<int>(pasta.size()), pasta.data(),
                             static_cast<int>(pasta.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    return caminho.size() == pasta.size() || pasta.back() == L'\\' ||
           caminho[pasta.size()] == L'\\';
}

struct Entrada {
    DWORD id;
    DWORD pai;
    std::wstring nome;
};

std::vector<Entrada> processos() {
    std::vector<Entrada> lista;
    Handle foto(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!foto) {
        return lista;
    }
    PROCESSENTRY32W entrada{};
    entrada.dwSize = sizeof entrada;
    for (BOOL ha = Process32FirstW(foto.get(), &entrada); ha;
         ha = Process32NextW(foto.get(), &entrada)) {
        lista.push_back({entrada.th32ProcessID, entrada.th32ParentProcessID, entrada.szExeFile});
    }
    return lista;
}

// When the process ID was made, or 0 when it cannot be told.
ULONGLONG criado_em(DWORD id) {
    const Handle processo(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    FILETIME criacao{};
    FILETIME fim{};
    FILETIME nucleo{};
    FILETIME usuario{};
    if (!processo || !GetProcessTimes(processo.get(), &criacao, &fim, &nucleo, &usuario)) {
        return 0;
    }
    return (static_cast<ULONGLONG>(criacao.dwHighDateTime) << 32) | criacao.dwLowDateTime;
}

// The list without this process and those that started it, one from the
// other (the installer or the uninstaller that asks, which runs from the
// folder itself when started there, and the program that runs this one for
// it). A parent counts only while it is older than its child: the ID of one
// that has ended may have been given to another process since.
std::vector<Entrada> outros_processos() {
    auto lista = processos();
    std::vector<DWORD> ancestrais{GetCurrentProcessId()};
    ULONGLONG nascimento = criado_em(ancestrais.back());
    while (nascimento != 0) {
        const auto eu = std::find_if(lista.begin(), lista.end(),
                                     [&](const Entrada& e) { return e.id == ancestrais.back(); });
        if (eu == lista.end() || eu->pai == 0 ||
            std::find(ancestrais.begin(), ancestrais.end(), eu->pai) != ancestrais.end()) {
            break;
        }
        const ULONGLONG do_pai = criado_em(eu->pai);
        if (do_pai == 0 || do_pai > nascimento) {
            break;
        }
        ancestrais.push_back(eu->pai);
        nascimento = do_pai;
    }
    std::erase_if(lista, [&](const Entrada& e) {
        return std::find(ancestrais.begin(), ancestrais.end(), e.id) != ancestrais.end();
    });
    return lista;
}

std::string nome_da_conta(PSID sid) {
    wchar_t nome[256];
    wchar_t dominio[256];
    DWORD n_nome = 256;
    DWORD n_dominio = 256;
    SID_NAME_USE uso;
    if (LookupAccountSidW(nullptr, sid, nome, &n_nome, dominio, &n_dominio, &uso)) {
        std::wstring conta = n_dominio > 0 ? std::wstring(dominio) + L"\\" : std::wstring();
        return utf8_de(conta + nome);
    }
    wchar_t* bruto = nullptr;
    if (!ConvertSidToStringSidW(sid, &bruto)) {
        return {};
    }
    const std::unique_ptr<wchar_t, LiberarLocal> texto(bruto);
    return utf8_de(texto.get());
}

std::string usuario_do_token(HANDLE processo) {
    HANDLE bruto = nullptr;
    if (!OpenProcessToken(processo, TOKEN_QUERY, &bruto)) {
        return {};
    }
    const Handle token(bruto);
    DWORD n = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &n);
    if (n == 0) {
        return {};
    }
    std::vector<std::max_align_t> dados(n / sizeof(std::max_align_t) + 1);
    if (!GetTokenInformation(token.get(), TokenUser, dados.data(), n, &n)) {
        return {};
    }
    return nome_da_conta(reinterpret_cast<const TOKEN_USER*>(dados.data())->User.Sid);
}

std::wstring texto_da_sessao(DWORD sessao, WTS_INFO_CLASS classe) {
    wchar_t* bruto = nullptr;
    DWORD n = 0;
    if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, sessao, classe, &bruto, &n) ||
        bruto == nullptr) {
        return {};
    }
    const std::unique_ptr<wchar_t, LiberarWts> texto(bruto);
    return texto.get();
}

// The user of the process: its token's, else (a token another user's rights
// keep closed to us) the one logged in to its session.
std::string usuario_de(DWORD id, HANDLE processo) {
    if (processo != nullptr) {
        if (auto conta = usuario_do_token(processo); !conta.empty()) {
            return conta;
        }
    }
    DWORD sessao = 0;
    if (!ProcessIdToSessionId(id, &sessao)) {
        return {};
    }
    const std::wstring nome = texto_da_sessao(sessao, WTSUserName);
    if (nome.empty()) {
        return {};
    }
    const std::wstring dominio = texto_da_sessao(sessao, WTSDomainName);
    return utf8_de(dominio.empty() ? nome : dominio + L"\\" + nome);
}

std::optional<std::wstring> programa_de(HANDLE processo) {
    std::wstring caminho(32768, L'\0');
    DWORD n = static_cast<DWORD>(caminho.size());
    if (!QueryFullProcessImageNameW(processo, 0, caminho.data(), &n)) {
        return std::nullopt;
    }
    caminho.resize(n);
    return caminho;
}

template <typename T>
bool ler(HANDLE processo, std::uintptr_t endereco, T& valor) {
    SIZE_T lidos = 0;
    return ReadProcessMemory(processo, reinterpret_cast<LPCVOID>(endereco), &valor, sizeof valor,
                             &lidos) &&
           lidos == sizeof valor;
}

std::optional<std::wstring> pasta_atual_de(HANDLE processo) {
    BOOL de32 = FALSE;
    if (!IsWow64Process(processo, &de32) || de32) {
        return std::nullopt;
    }
    PROCESS_BASIC_INFORMATION basica{};
    ULONG n = 0;
    if (NtQueryInformationProcess(processo, ProcessBasicInformation, &basica, sizeof basica, &n) !=
            0 ||
        basica.PebBaseAddress == nullptr) {
        return std::nullopt;
    }
    std::uintptr_t parametros = 0;
    UNICODE_STRING pasta{};
    if (!ler(processo, reinterpret_cast<std::uintptr_t>(basica.PebBaseAddress) + peb_parametros,
             parametros) ||
        parametros == 0 || !ler(processo, parametros + parametros_pasta_atual, pasta) ||
        pasta.Buffer == nullptr || pasta.Length == 0) {
        return std::nullopt;
    }
    std::wstring texto(pasta.Length / sizeof(wchar_t), L'\0');
    SIZE_T lidos = 0;
    if (!ReadProcessMemory(processo, pasta.Buffer, texto.data(), texto.size() * sizeof(wchar_t),
                           &lidos) ||
        lidos != texto.size() * sizeof(wchar_t)) {
        return std::nullopt;
    }
    return texto;
}

// The processes for which LOCAL, given each one's open handle (with ACESSO),
// names a path inside PASTA.
template <typename Local>
std::vector<ProcessoDaPasta> processos_onde(const std::string& pasta, DWORD acesso, Local local) {
    const std::wstring alvo = normalizado(largo(pasta));
    std::vector<ProcessoDaPasta> achados;
    for (const auto& entrada : outros_processos()) {
        const Handle processo(OpenProcess(acesso, FALSE, entrada.id));
        if (!processo) {
            continue;
        }
        const std::optional<std::wstring> caminho = local(processo.get());
        if (caminho && dentro(normalizado(*caminho), alvo)) {
            achados.push_back(
                {entrada.id, utf8_de(entrada.nome), usuario_de(entrada.id, processo.get())});
        }
    }
    return achados;
}

}  // namespace

bool caminho_dentro_da_pasta(const std::string& caminho, const std::string& pasta) {
    return dentro(normalizado(largo(caminho)), normalizado(largo(pasta)));
}

std::vector<ProcessoDaPasta> processos_com_programa_na_pasta(const std::string& pasta) {
    return processos_onde(pasta, PROCESS_QUERY_LIMITED_INFORMATION, programa_de);
}

std::vector<ProcessoDaPasta> processos_com_pasta_atual_na(const std::string& pasta) {
    return processos_onde(pasta, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, pasta_atual_de);
}

}  // namespace saldora
