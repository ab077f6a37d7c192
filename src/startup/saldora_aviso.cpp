// saldora-aviso TEXTO: one warning box "Aviso do sistema" in the program's
// look, for the local database's launcher, whose failures a user who opened
// the program from the menu would otherwise never see. Returns once the box
// is dismissed.
#include <string>
#include <vector>

#include <QApplication>

#include "common/mensagens.hpp"
#include "common/programa/linha_comando.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/inicio/escala.hpp"
#include "common/qt/inicio/fontes_programa.hpp"
#include "common/qt/inicio/mensagens_qt.hpp"
#include "common/qt/inicio/traducao.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> argumentos = saldora::argumentos_utf8(argc, argv);
    if (argumentos.size() != 2) {
        return 2;
    }
    saldora::qt::calar_mensagens_qt();
    saldora::qt::desligar_escala_automatica();
    char nome[] = "saldora-aviso";
    char* qt_argv[] = {nome, nullptr};
    int qt_argc = 1;
    QApplication aplicacao(qt_argc, qt_argv);
    saldora::qt::carregar_fontes_programa();
    saldora::qt::instalar_traducao_qt();
    saldora::qt::instalar_caixas_mensagem();
    saldora::mensagens::aviso("Aviso do sistema", argumentos[1]);
    return 0;
}
