// saldora-processar PASTA: the folder run without windows, for deployers and
// measurement. Prints one line per PDF of the folder and the outcome; message
// boxes go to stderr.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/mensagens.hpp"
#include "common/programa/linha_comando.hpp"
#include "common/programa/programa_aberto.hpp"
#include "processo/leitura_pasta.hpp"
#include "processo/planilha/planilha.hpp"

namespace {

using saldora::processo::InfExtraida;

// Outside text (file names, what a PDF printed, the system's words) as it may
// reach a terminal or a script: a tab or line feed in it cannot forge a
// field or a line, and no control character (C0, DEL, C1) can steer the
// terminal. Each is written as \t, \n, \r or \xHH (\u{HH} for C1).
std::string visível(std::string_view texto) {
    static constexpr char hexa[] = "0123456789abcdef";
    std::string saída;
    saída.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c == '\t' || c == '\n' || c == '\r') {
            saída += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            saída += "\\x";
            saída += hexa[c >> 4];
            saída += hexa[c & 0xF];
        } else if (c == 0xC2 && i + 1 < texto.size() &&
                   static_cast<unsigned char>(texto[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(texto[i + 1]) <= 0x9F) {
            const auto c1 = static_cast<unsigned char>(texto[++i]);
            saída += "\\u{";
            saída += hexa[c1 >> 4];
            saída += hexa[c1 & 0xF];
            saída += '}';
        } else {
            saída += static_cast<char>(c);
        }
    }
    return saída;
}

// One line per listed PDF: "nome<TAB>coluna C<TAB>coluna E" for a row, or
// "nome<TAB>sem registro" / "nome<TAB>ignorado: motivo"; a PDF of several
// accounts has a line per row, and one that holds more statements than its
// rows, or whose statement or account another file also has, a line
// "nome<TAB>aviso: …" after them (a repeated statement has that line instead
// of its row); statements not of the declaration's year get one line
// "aviso: …" after the PDFs. A file named "X.PDF", which is not read, gets
// "nome<TAB>não foi lido: …" before the PDFs. A key that the record lacks
// shows as "?" with its name, as the workbook would refuse it. An earlier
// workbook kept because it had been changed gets a line of its own. Outside
// text is printed through visível().
class Relatorio : public saldora::processo::ObservadorPasta {
public:
    void registro(const std::string& nome_arquivo, const InfExtraida& inf) override {
        ++registros;
        std::cout << visível(nome_arquivo) << '\t' << inf.origem
                  << visível(inf.conta_referencia.value_or("?conta_referencia")) << '\t'
                  << visível(inf.saldo.value_or("?saldo")) << '\n';
    }
    void sem_registro(const std::string& nome_arquivo) override {
        ++sem_registros;
        std::cout << visível(nome_arquivo) << "\tsem registro\n";
    }
    void ignorado(const std::string& nome_arquivo, const std::string& motivo) override {
        ++ignorados;
        std::cout << visível(nome_arquivo) << "\tignorado: " << visível(motivo) << '\n';
    }
    void aviso(const std::string& nome_arquivo, const std::string& aviso) override {
        std::cout << visível(nome_arquivo) << "\taviso: " << visível(aviso) << '\n';
    }
    void aviso_períodos(const std::string& aviso) override {
        std::cout << "aviso: " << visível(aviso) << '\n';
    }
    void fora_da_regra(const std::string& nome_arquivo, const std::string& motivo) override {
        std::cout << visível(nome_arquivo) << '\t' << visível(motivo) << '\n';
    }
    void planilha_anterior_guardada(const std::string& nome) override {
        std::cout << visível(saldora::processo::aviso_planilha_guardada(nome)) << '\n';
    }
    void aviso_planilha(const std::string& texto) override { std::cout << visível(texto) << '\n'; }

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
    // Held until the run ends: the installer waits while it is open.
    const auto aberto = saldora::marcar_programa_aberto();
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
