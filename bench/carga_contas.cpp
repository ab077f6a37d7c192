// Load run of the account operations: CLIENTES desktops started in the same
// instant against one server, each a thread that makes the calls the windows
// make, in their order: the start's connection test; then, RODADAS times
// over, a registration (the window's own connection and duplicate query,
// then the insert), a sign-in (verifica_user, then Login_BD), the account
// read, a change of access data and a sign-in with the new password. Prints
// the clients, the operations per second, the 50th and 99th percentile of
// one operation's time, the failures (every operation that did not give the
// result a healthy server gives) by operation, and the boxes shown.
//
//     saldora-bench-carga SALDORA.INI CLIENTES [RODADAS]
//
// Every desktop here shares one machine's memory, and each password hash
// takes 64 MiB: at most `hashes_juntos` hashing operations run at once (the
// connection steps around them are not held back).
//
// Adds its own rows to the table `usuario` of the database the file names:
// run it against a throw-away server (bench/medir_carga.sh does).
#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "banco/contas/cadastro_duplicado.hpp"
#include "banco/conexao/conexao.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/contas/contas.hpp"
#include "common/mensagens.hpp"

namespace banco = saldora::banco;

namespace {

enum Operacao { partida, cadastro, login, leitura, troca, login_novo, n_operacoes };
constexpr std::array<const char*, n_operacoes> nomes = {"partida", "cadastro", "login",
                                                        "leitura", "troca",    "login nova senha"};

constexpr std::ptrdiff_t hashes_juntos = 24;
std::counting_semaphore<hashes_juntos> vez_de_hash(hashes_juntos);

// Runs a step that hashes a password when its turn comes.
template <class F>
auto com_hash(F&& passo) {
    vez_de_hash.acquire();
    auto resultado = passo();
    vez_de_hash.release();
    return resultado;
}

// The sign-in as the login window makes it: the account count, then the
// account; the id, or 0.
int entrar(const std::string& login_rodada, const std::string& senha) {
    if (!banco::verifica_user()) {
        return 0;
    }
    const banco::Resultado<int> entrou =
        com_hash([&] { return banco::Login_BD(login_rodada, senha); });
    return entrou ? *entrou : 0;
}

struct Medidas {
    std::mutex trava;
    std::vector<double> tempos_ms;
    std::array<int, n_operacoes> falhas{};
};

// Times one operation; `ok` says whether it gave the healthy result.
void medir(Medidas& medidas, Operacao operacao, const std::function<bool()>& passo) {
    const auto início = std::chrono::steady_clock::now();
    const bool ok = passo();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - início)
            .count();
    const std::scoped_lock trava(medidas.trava);
    medidas.tempos_ms.push_back(ms);
    if (!ok) {
        ++medidas.falhas[operacao];
    }
}

// One desktop's session; `usuario` is its own login name.
void cliente(Medidas& medidas, const std::string& usuario, int rodadas) {
    medir(medidas, partida, [] { return static_cast<bool>(banco::conecta_ex()); });
    for (int r = 0; r < rodadas; ++r) {
        const std::string login_rodada = usuario + "_" + std::to_string(r);
        const std::string nome = "Carga " + login_rodada;
        const std::string senha = "senha " + login_rodada;
        medir(medidas, cadastro, [&] {
            // The registration window's own connection and duplicate query,
            // let go before the insert.
            {
                const banco::Conexao conexao = banco::conecta_ex();
                if (!conexao) {
                    return false;
                }
                const banco::Resultado<bool> existe =
                    banco::existe_cadastro(conexao, nome, login_rodada);
                if (!existe || *existe) {
                    return false;
                }
            }
            return static_cast<bool>(com_hash(
                [&] { return banco::salva_cli_conciliação_BD(nome, login_rodada, senha); }));
        });
        int id = 0;
        medir(medidas, login, [&] {
            id = entrar(login_rodada, senha);
            return id > 0;
        });
        if (id == 0) {
            continue;  // nothing more this person can do
        }
        medir(medidas, leitura, [&] { return static_cast<bool>(banco::pega_dados_user(id)); });
        medir(medidas, troca, [&] {
            return static_cast<bool>(com_hash(
                [&] { return banco::salva_dados_user(id, login_rodada, senha + " nova"); }));
        });
        medir(medidas, login_novo, [&] { return entrar(login_rodada, senha + " nova") == id; });
    }
}

double percentil(const std::vector<double>& ordenados, double p) {
    const auto i = static_cast<std::size_t>(p * static_cast<double>(ordenados.size() - 1) + 0.5);
    return ordenados[i];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s SALDORA.INI CLIENTES [RODADAS]\n", argv[0]);
        return 2;
    }
    const int clientes = std::max(1, std::stoi(argv[2]));
    const int rodadas = argc > 3 ? std::max(1, std::stoi(argv[3])) : 2;
    const auto dados = banco::ler_configuracao(argv[1]);
    if (!dados) {
        return 1;
    }
    banco::definir_dados_conexao(*dados);
    // The boxes are counted, not shown; the first of each text is printed.
    std::mutex trava_caixas;
    std::vector<std::string> textos;
    int caixas = 0;
    saldora::mensagens::definir_destino([&](const saldora::mensagens::Mensagem& m) {
        const std::scoped_lock trava(trava_caixas);
        ++caixas;
        if (std::find(textos.begin(), textos.end(), m.texto) == textos.end()) {
            textos.push_back(m.texto);
        }
    });

    Medidas medidas;
    const std::string prefixo = "carga_" + std::to_string(getpid()) + "_";
    std::barrier largada(clientes + 1);
    std::vector<std::jthread> threads;
    for (int c = 0; c < clientes; ++c) {
        threads.emplace_back([&, c] {
            largada.arrive_and_wait();
            cliente(medidas, prefixo + std::to_string(c), rodadas);
        });
    }
    largada.arrive_and_wait();
    const auto início = std::chrono::steady_clock::now();
    threads.clear();
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - início).count();

    std::vector<double>& tempos = medidas.tempos_ms;
    std::sort(tempos.begin(), tempos.end());
    int falhas = 0;
    for (int f : medidas.falhas) {
        falhas += f;
    }
    std::printf(
        "clientes %4d  operações %5zu  %7.1f ops/s  p50 %8.1f ms  p99 %8.1f ms  falhas %4d "
        "(%.1f%%)\n",
        clientes, tempos.size(), static_cast<double>(tempos.size()) / segundos,
        percentil(tempos, 0.50), percentil(tempos, 0.99), falhas,
        100.0 * falhas / static_cast<double>(tempos.size()));
    for (int o = 0; o < n_operacoes; ++o) {
        if (medidas.falhas[o] > 0) {
            std::printf("    falhas em %-18s %4d\n", nomes[o], medidas.falhas[o]);
        }
    }
    std::printf("    caixas mostradas %d\n", caixas);
    for (const std::string& texto : textos) {
        std::printf("      \"%s\"\n", texto.c_str());
    }
    return 0;
}
