// The program's entry: scaling off, the Qt boxes and chooser, at a first
// start (where the system asks) the choice of database and the local
// database where the program keeps its own (one start at a time), the
// connection settings, then the login.
#include <QApplication>
#include <QIcon>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "banco/configuracao/configuracao.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "banco/local/banco_local.hpp"
#include "common/mensagens.hpp"
#include "common/qt/destinos/abridor_sistema.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/destinos/seletor_arquivo.hpp"
#include "common/qt/destinos/seletor_pasta.hpp"
#include "common/qt/inicio/escala.hpp"
#include "common/qt/inicio/fontes_programa.hpp"
#include "common/qt/inicio/mensagens_qt.hpp"
#include "common/qt/inicio/traducao.hpp"
#include "startup/login_sistema.hpp"
#include "startup/preparo_inicio.hpp"

// The arguments are unused, but Qt's Windows entry point (WinMain, for a
// windowed program) calls main with them.
int main(int, char**) {
    saldora::qt::calar_mensagens_qt();
    saldora::qt::desligar_escala_automatica();

    // The program reads no command line: Qt gets only the program's name.
    char nome[] = "saldora";
    char* argv[] = {nome, nullptr};
    int argc = 1;
    QApplication aplicacao(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/saldora/saldora.png")));

    saldora::qt::carregar_fontes_programa();
    saldora::qt::instalar_traducao_qt();
    saldora::qt::instalar_caixas_mensagem();
    saldora::qt::instalar_seletor_pasta();
    saldora::qt::instalar_seletor_arquivo();
    saldora::qt::instalar_abridor_sistema();

    namespace banco = saldora::banco;
    const std::filesystem::path ini = banco::caminho_configuracao_padrao();
    const auto lugar = banco::lugar_banco_local_padrao();
    // Held until the program ends: the local server runs while it lives.
    std::optional<banco::UsoBancoLocal> uso_banco_local;
    std::function<bool()> preparar_local;
    if (lugar) {
        preparar_local = [&] {
            uso_banco_local = banco::usar_banco_local(*lugar);
            return uso_banco_local.has_value();
        };
    }
    // At a first start (where the system asks) the choice of database: a
    // server chosen there has its settings written; the local database is
    // made as for any start without settings. Closing a window ends the
    // program.
    switch (saldora::startup::preparar_inicio(ini, banco::perguntar_banco_na_primeira_partida(),
                                              preparar_local)) {
        case saldora::startup::Preparo::pronto:
            break;
        case saldora::startup::Preparo::desistiu:
            return 0;
        case saldora::startup::Preparo::falhou:
            return 1;
    }
    const auto dados = banco::ler_configuracao(ini);
    if (!dados) {
        // The reader has named the file and what is wrong with it; the
        // program then ends as after a failed connection test.
        saldora::mensagens::aviso(
            "Aviso do sistema",
            "Falha ao conectar no banco de dados, favor revisar os dados de conexão!");
        return 1;
    }
    banco::DadosConexao lidos = *dados;
    lidos.banco_local = uso_banco_local && uso_banco_local->servidor_proprio();
    banco::definir_dados_conexao(std::move(lidos));

    // A start that could not reach the database ends in failure.
    return saldora::startup::LoginSistema() ? 0 : 1;
}
