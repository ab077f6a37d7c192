// saldora-uso-pasta: the installer's and the uninstaller's question of who
// uses the program folder, run from their own temporary folder:
//
//     saldora-uso-pasta programas PASTA SAIDA
//         the users who run a program of PASTA (Saldora open), one or more;
//     saldora-uso-pasta pasta-atual PASTA SAIDA
//         the programs that have PASTA as their current folder, each with
//         its user: "explorer.exe (usuário PC\ana)".
//
// Writes what it found to SAIDA as one line of UTF-16 (the installer's
// strings), names joined with ", ", and exits 0 when nobody uses the folder,
// 1 when one user or program does, 3 when several do, 2 on a wrong command
// line or an output file it cannot write. A user that cannot be told is left
// out of the line.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/programa/linha_comando.hpp"
#include "common/programa/uso_pasta_windows.hpp"
#include "common/texto/caminho_utf8.hpp"

namespace {

void juntar(std::vector<std::string>& nomes, std::string nome) {
    if (!nome.empty() && std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) {
        nomes.push_back(std::move(nome));
    }
}

bool escrever(const std::string& arquivo, const std::string& linha) {
    const std::wstring texto = saldora::caminho_utf8(linha).wstring();
    std::ofstream saida(saldora::caminho_utf8(arquivo), std::ios::binary | std::ios::trunc);
    for (const wchar_t c : texto) {
        const char par[2] = {static_cast<char>(c & 0xff), static_cast<char>((c >> 8) & 0xff)};
        saida.write(par, 2);
    }
    saida.close();
    return static_cast<bool>(saida);
}

}  // namespace

int main(int argc, char** argv) {
    const auto argumentos = saldora::argumentos_utf8(argc, argv);
    if (argumentos.size() != 4 ||
        (argumentos[1] != "programas" && argumentos[1] != "pasta-atual")) {
        std::fputs("uso: saldora-uso-pasta programas|pasta-atual PASTA SAIDA\n", stderr);
        return 2;
    }
    const bool programas = argumentos[1] == "programas";
    const auto achados = programas ? saldora::processos_com_programa_na_pasta(argumentos[2])
                                   : saldora::processos_com_pasta_atual_na(argumentos[2]);
    if (achados.empty()) {
        return 0;
    }
    std::vector<std::string> nomes;
    for (const auto& achado : achados) {
        if (programas) {
            juntar(nomes, achado.usuario);
        } else {
            juntar(nomes, achado.usuario.empty()
                              ? achado.programa
                              : achado.programa + " (usuário " + achado.usuario + ")");
        }
    }
    std::string linha;
    for (const auto& nome : nomes) {
        linha += (linha.empty() ? "" : ", ") + nome;
    }
    if (!escrever(argumentos[3], linha)) {
        return 2;
    }
    return nomes.size() > 1 ? 3 : 1;
}
