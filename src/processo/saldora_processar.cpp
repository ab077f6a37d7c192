// saldora-processar PASTA: the folder run without windows, for deployers and
// measurement. Prints one line per PDF of the folder and the outcome; message
// boxes go to stderr.
#include <iostream>
#include <string>
#include <vector>

#include "common/linha_comando.hpp"
#include "common/mensagens.hpp"
#include "processo/leitura_pasta.hpp"
#include "processo/planilha/planilha.hpp"

namespace {

using saldora::processo::InfExtraida;

// One line per listed PDF: "nome<TAB>coluna C<TAB>coluna E" for a row, or
// "nome<TAB>sem registro" / "nome<TAB>ignorado: motivo"; a PDF of several
// accounts has a line per row, and one of several statements read as one
// row a line "nome<TAB>aviso: …" after it. A file named "X.PDF", which is
// not read, gets "nome<TAB>não foi lido: …" before the PDFs. A key that the
// record lacks shows as "?" with its name, as the workbook would refuse it. An
// earlier workbook kept because it had been changed gets a line of its own.
class Relatorio : public saldora::processo::ObservadorPasta {
public:
    void registro(const std::string& nome_arquivo, const InfExtraida& inf) override {
        ++registros;
        std::cout << nome_arquivo << '\t' << inf.origem
                  << inf.conta_referencia.value_or("?conta_referencia") << '\t'
                  << inf.saldo.value_or("?saldo") << '\n';
    }
    void sem_registro(const std::string& nome_arquivo) override {
        ++sem_registros;
        std::cout << nome_arquivo << "\tsem registro\n";
    }
    void ignorado(const std::string& nome_arquivo, const std::string& motivo) override {
        ++ignorados;
        std::cout << nome_arquivo << "\tignorado: " << motivo << '\n';
    }
    void aviso(const std::string& nome_arquivo, const std::string& aviso) override {
        std::cout << nome_arquivo << "\taviso: " << aviso << '\n';
    }
    void fora_da_regra(const std::string& nome_arquivo, const std::string& motivo) override {
        std::cout << nome_arquivo << '\t' << motivo << '\n';
    }
    void planilha_anterior_guardada(const std::string& nome) override {
        std::cout << saldora::processo::aviso_planilha_guardada(nome) << '\n';
    }

    int registros = 0;
    int sem_registros = 0;
    int ignorados = 0;
};

void mostrar_no_stderr(const saldora::mensagens::Mensagem& m) {
    std::cerr << '[' << saldora::mensagens::nome_tipo(m.tipo) << "] " << m.titulo << ": " << m.texto
              << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    saldora::console_utf8();
    const std::vector<std::string> argumentos = saldora::argumentos_utf8(argc, argv);
    if (argumentos.size() != 2 || argumentos[1].empty()) {
        std::cerr << "uso: saldora-processar PASTA\n"
                     "Lê os extratos em PDF da PASTA e grava nela a planilha "
                  << saldora::processo::nome_planilha << ".\n";
        return 2;
    }
    const std::string& pasta = argumentos[1];
    saldora::mensagens::definir_destino(mostrar_no_stderr);
    Relatorio relatorio;
    const bool gerada = saldora::processo::ler_arquivos_pdf(pasta, &relatorio);
    std::cout << (gerada ? "planilha gerada: " : "planilha não gerada: ") << relatorio.registros
              << " linha(s), " << relatorio.sem_registros << " sem registro, "
              << relatorio.ignorados << " ignorado(s)\n";
    std::cout.flush();
    return gerada ? 0 : 1;
}
