// The connection test's network on Windows: Winsock started for a lookup
// (WSAStartup counts its users, so libpq's own is left alone), and select.
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which it needs.
#include <iphlpapi.h>

#include <vector>

#include "banco/conexao/rede/rede.hpp"
#include "common/sistema/handle_windows.hpp"

namespace saldora::banco::rede {
namespace {

// The user SID of a process's token, inside the token information holding
// it; empty when the token could not be read.
class UsuarioDoProcesso {
public:
    explicit UsuarioDoProcesso(HANDLE alvo) {
        HANDLE bruto = nullptr;
        if (alvo == nullptr || !::OpenProcessToken(alvo, TOKEN_QUERY, &bruto)) {
            return;
        }
        const processo::Handle token(bruto);
        DWORD tamanho = 0;
        ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &tamanho);
        memoria_.resize(tamanho);
        if (!::GetTokenInformation(token.get(), TokenUser, memoria_.data(), tamanho, &tamanho)) {
            memoria_.clear();
        }
    }
    PSID sid() const {
        return memoria_.empty() ? nullptr
                                : reinterpret_cast<const TOKEN_USER*>(memoria_.data())->User.Sid;
    }

private:
    std::vector<unsigned char> memoria_;
};

// Whether the process `pid` runs as the current user; false when it is gone
// or is another user's that this one may not look at.
bool processo_do_usuario_atual(DWORD pid) {
    const processo::Handle dono(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    const UsuarioDoProcesso dele(dono.get());
    const UsuarioDoProcesso meu(::GetCurrentProcess());
    return dele.sid() != nullptr && meu.sid() != nullptr && ::EqualSid(dele.sid(), meu.sid());
}

}  // namespace

RedeDoSistema::RedeDoSistema() {
    WSADATA dados{};
    pronta_ = ::WSAStartup(MAKEWORD(2, 2), &dados) == 0;
}

RedeDoSistema::~RedeDoSistema() {
    if (pronta_) {
        ::WSACleanup();
    }
}

bool esperar_soquete(int soquete, bool escrita, std::chrono::milliseconds espera) {
    fd_set conjunto;
    FD_ZERO(&conjunto);
    FD_SET(static_cast<SOCKET>(soquete), &conjunto);
    // A connection that failed is told in the exception set, not the write one.
    fd_set falha = conjunto;
    timeval limite{static_cast<long>(espera.count() / 1000),
                   static_cast<long>(espera.count() % 1000 * 1000)};
    return ::select(0, escrita ? nullptr : &conjunto, escrita ? &conjunto : nullptr, &falha,
                    &limite) > 0;
}

bool porta_do_usuario(int porta) {
    std::vector<unsigned char> memoria;
    DWORD tamanho = 0;
    DWORD resultado = ERROR_INSUFFICIENT_BUFFER;
    // The table may grow between the two calls: ask again with its new size.
    for (int tentativa = 0; tentativa < 5 && resultado == ERROR_INSUFFICIENT_BUFFER; ++tentativa) {
        memoria.resize(tamanho);
        resultado = ::GetExtendedTcpTable(memoria.empty() ? nullptr : memoria.data(), &tamanho,
                                          FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0);
    }
    if (resultado != NO_ERROR) {
        return false;
    }
    const auto* tabela = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(memoria.data());
    bool achou = false;
    for (DWORD i = 0; i < tabela->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& linha = tabela->table[i];
        const u_long endereco = ::ntohl(linha.dwLocalAddr);
        if (::ntohs(static_cast<u_short>(linha.dwLocalPort)) != porta ||
            (endereco != INADDR_LOOPBACK && endereco != INADDR_ANY)) {
            continue;
        }
        // Windows names every listener's process; Wine names none (0, the
        // idle process on Windows, which owns no socket), and there the
        // owner cannot be checked.
        if (linha.dwOwningPid != 0 && !processo_do_usuario_atual(linha.dwOwningPid)) {
            return false;
        }
        achou = true;
    }
    return achou;
}

}  // namespace saldora::banco::rede
