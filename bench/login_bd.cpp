// Times one login against a running server: the connection alone, the
// password check alone, and Login_BD end to end for an account whose password
// is a hash, for an unknown login name against a wrong password (their
// medians must lie within 10% of each other), and for a legacy clear-text
// account (which is also rewritten).
//
//     saldora-bench-login SALDORA.INI [REPETICOES]
//
// Adds its own rows to the table `usuario` of the database the file names:
// run it against a throw-away server (bench/medir_login.sh does).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "common/mensagens.hpp"

namespace banco = saldora::banco;

namespace {

// Runs `passo` `vezes` times, prints the median and the mean in ms, and
// returns the median.
double medir(const char* nome, int vezes, const std::function<void()>& passo) {
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        const auto início = std::chrono::steady_clock::now();
        passo();
        tempos.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - início)
                .count());
    }
    std::sort(tempos.begin(), tempos.end());
    double soma = 0;
    for (double t : tempos) {
        soma += t;
    }
    std::printf("%-34s mediana %8.2f ms   média %8.2f ms   (%d vezes)\n", nome,
                tempos[tempos.size() / 2], soma / static_cast<double>(tempos.size()), vezes);
    return tempos[tempos.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s SALDORA.INI [REPETICOES]\n", argv[0]);
        return 2;
    }
    const int vezes = argc > 2 ? std::max(1, std::stoi(argv[2])) : 20;
    // The refused logins measured below show their warning every round;
    // those boxes are not printed.
    static bool calado = false;
    saldora::mensagens::definir_destino([](const saldora::mensagens::Mensagem& m) {
        if (calado) {
            return;
        }
        std::fprintf(stderr, "[%s] %s: %s\n", saldora::mensagens::nome_tipo(m.tipo).data(),
                     m.titulo.c_str(), m.texto.c_str());
    });
    const auto dados = banco::ler_configuracao(argv[1]);
    if (!dados) {
        return 1;
    }
    banco::definir_dados_conexao(*dados);

    const std::string usuario = "bench_" + std::to_string(getpid());
    const std::string senha = "senha de medida";
    if (!banco::salva_cli_conciliação_BD("Medida", usuario, senha)) {
        return 1;
    }
    const std::string hash = banco::gerar_hash_senha(senha).value();

    medir("conecta_ex", vezes, [] { banco::conecta_ex(); });
    medir("confere_senha (Argon2id)", vezes, [&] { banco::confere_senha(hash, senha); });
    medir("gerar_hash_senha", vezes, [&] { banco::gerar_hash_senha(senha); });
    medir("Login_BD, senha com hash", vezes,
          [&] { static_cast<void>(banco::Login_BD(usuario, senha)); });

    // An unknown login name must cost what a wrong password costs, so that
    // the answer's time does not tell which names exist.
    calado = true;
    const double inexistente = medir("Login_BD, nome inexistente", vezes, [&] {
        static_cast<void>(banco::Login_BD(usuario + "_ninguem", senha));
    });
    const double errada = medir("Login_BD, senha errada", vezes,
                                [&] { static_cast<void>(banco::Login_BD(usuario, senha + "x")); });
    calado = false;
    const double diferenca = 100.0 * (inexistente - errada) / errada;
    std::printf("%-34s %+8.1f %%   (%s)\n", "inexistente / senha errada", diferenca,
                diferenca < 10.0 && diferenca > -10.0 ? "dentro de 10%" : "FORA de 10%");

    int n = 0;
    const banco::Conexao conexao = banco::abrir_conexao(*dados);
    medir("Login_BD, senha antiga + regravar", vezes, [&] {
        // Each round logs in a fresh legacy row; its insert, one short
        // statement on an open connection, is timed with the login.
        const std::string antigo = usuario + "_antigo_" + std::to_string(++n);
        banco::executar(conexao, "insert into usuario (nome, usuario, senha) values ($1, $2, $3)",
                        antigo, antigo, senha);
        static_cast<void>(banco::Login_BD(antigo, senha));
    });
    return 0;
}
