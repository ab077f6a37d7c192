// saldora-processar PASTA: the folder run without windows, for deployers and
// measurement. Prints one line per PDF of the folder and the outcome; message
// boxes go to stderr.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/mensagens.hpp"
#include "common/programa/linha_comando.hpp"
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
// "aviso: …" after the PDFs. Where names tell letter case apart (Linux), a
// file named "X.PDF", which is not read, gets "nome<TAB>não foi lido: …"
// before the PDFs. A key that the record lacks
// shows as "?" with its name, as the workbook would refuse it. An earlier
// workbook kept because it had been changed gets a line of its own. Outside
// text is printed through visível().
class Relatorio : public saldora::processo::ObservadorPasta {
public:
    void registro(const std::string& nome_arquivo, const InfExtraida& inf) override {
        linha_de_registro();
        ++registros;
        if (inf.lido_de_imagem) {
            ++de_imagens;
        }
        std::cout << visível(nome_arquivo) << '\t' << inf.origem
                  << visível(inf.conta_referencia.value_or("?conta_referencia")) << '\t'
                  << visível(inf.saldo.value_or("?saldo")) << '\n';
    }
    void sem_registro(const std::string& nome_arquivo) override {
        linha_de_registro();
        ++sem_registros;
        std::cout << visível(nome_arquivo) << "\tsem registro\n";
    }
    void ignorado(const std::string& nome_arquivo, const std::string& motivo) override {
        linha_de_registro();
        ++ignorados;
        std::cout << visível(nome_arquivo) << "\tignorado: " << visível(motivo) << '\n';
    }
    void aviso(const std::string& nome_arquivo, const std::string& aviso) override {
        linha_de_registro();
        std::cout << visível(nome_arquivo) << "\taviso: " << visível(aviso) << '\n';
    }
    void aviso_períodos(const std::string& aviso) override {
        linha_de_registro();
        std::cout << "aviso: " << visível(aviso) << '\n';
    }
    void fora_da_regra(const std::string& nome_arquivo, const std::string& motivo) override {
        linha_de_registro();
        std::cout << visível(nome_arquivo) << '\t' << visível(motivo) << '\n';
    }
    void planilha_anterior_guardada(const saldora::processo::ResultadoPlanilha& r) override {
        linha_de_registro();
        std::cout << visível(saldora::processo::aviso_planilha_anterior(r)) << '\n';
        for (const std::string& nota : r.notas) {
            std::cout << visível(nota) << '\n';
        }
    }
    void progresso(std::size_t lidos, std::size_t total) override {
        mostrar_progresso(saldora::processo::texto_progresso(lidos, total));
    }
    void gravando_planilha() override { mostrar_progresso(saldora::processo::texto_gravando); }
    void lendo_imagem(const std::string&, std::uint32_t página, std::size_t, std::size_t) override {
        mostrar_progresso(saldora::processo::texto_lendo_imagem(página));
    }

    // Ends the progress line, once the run is over.
    void terminar() {
        if (!progresso_.empty()) {
            std::cerr << '\n';
            progresso_.clear();
        }
    }
    void aviso_planilha(const std::string& texto) override { std::cout << visível(texto) << '\n'; }

    int registros = 0;
    int de_imagens = 0;
    int sem_registros = 0;
    int ignorados = 0;

private:
    // On a terminal, standard error holds one line that rewrites itself; it
    // is wiped before a record line reaches the same screen.
    void mostrar_progresso(const std::string& texto) {
        if (!terminal_) {
            return;
        }
        const std::size_t antes = progresso_.size();
        progresso_ = texto;
        std::cerr << '\r' << texto
                  << std::string(antes > texto.size() ? antes - texto.size() : 0, ' ')
                  << std::flush;
    }
    void linha_de_registro() {
        if (!progresso_.empty()) {
            std::cerr << '\r' << std::string(progresso_.size(), ' ') << '\r' << std::flush;
            progresso_.clear();
        }
    }

    bool terminal_ = saldora::erro_padrao_e_terminal();
    std::string progresso_;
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
    Relatorio relatorio;
    saldora::mensagens::definir_destino([&relatorio](const saldora::mensagens::Mensagem& m) {
        relatorio.terminar();
        mostrar_no_stderr(m);
    });
    const bool gerada = saldora::processo::ler_arquivos_pdf(pasta, &relatorio);
    relatorio.terminar();
    if (const std::string linha = saldora::processo::texto_linhas_de_imagens(
            static_cast<std::size_t>(relatorio.de_imagens));
        !linha.empty()) {
        std::cout << linha << '\n';
    }
    std::cout << (gerada ? "planilha gerada: " : "planilha não gerada: ") << relatorio.registros
              << " linha(s), " << relatorio.sem_registros << " sem registro, "
              << relatorio.ignorados << " ignorado(s)\n";
    std::cout.flush();
    return gerada ? 0 : 1;
}
