// Reads the connection settings from the user's INI file.
#include "banco/configuracao/configuracao.hpp"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

#include <QSettings>
#include <QString>
#include <QVariant>

#include "banco/configuracao/valores_brutos.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

void avisar(const std::string& texto) { mensagens::aviso("Aviso do sistema", texto); }

// The path in quotes, as UTF-8 on every platform, with the system's own
// separators ("C:\Users\…" on Windows, where Qt's paths use '/').
std::string citar(std::filesystem::path arquivo) {
    const std::u8string texto = arquivo.make_preferred().u8string();
    std::string citado(1, '"');
    citado.append(texto.begin(), texto.end());
    citado += '"';
    return citado;
}

// One setting's text; nothing when the key is absent or empty. A value that
// the INI reader split at its commas is refused (with a box) through `valido`.
std::optional<std::string> ler_texto(const QSettings& ajustes, const char* chave,
                                     const std::filesystem::path& arquivo, bool& valido) {
    const QVariant valor = ajustes.value(QString::fromUtf8(chave));
    if (!valor.isValid()) {
        return std::nullopt;
    }
    if (valor.typeId() == QMetaType::QStringList) {
        avisar("O valor da chave \"" + std::string(chave) + "\" no arquivo de configuração " +
               citar(arquivo) + " contém vírgulas: escreva-o entre aspas duplas.");
        valido = false;
        return std::nullopt;
    }
    const QString decodificado = valor.toString();
    // An escape such as "\0" gives a NUL that the raw bytes did not hold.
    if (decodificado.contains(QChar(u'\0'))) {
        avisar("O valor da chave \"" + std::string(chave) + "\" no arquivo de configuração " +
               citar(arquivo) + " contém um caractere nulo.");
        valido = false;
        return std::nullopt;
    }
    std::string texto = decodificado.toStdString();
    if (texto.empty()) {
        return std::nullopt;
    }
    return texto;
}

// A key as the warning shows it: bytes that are not UTF-8, and control
// characters, become "?".
std::string chave_legivel(const std::string& chave) {
    QString texto = QString::fromUtf8(chave.data(), static_cast<qsizetype>(chave.size()));
    for (QChar& c : texto) {
        if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return texto.toStdString();
}

// Refuses (with a box) a file whose raw bytes hold a value that the INI
// reader would cut at a NUL, change to U+FFFD, or that is longer than any
// sound setting.
bool valores_utilizaveis(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) {
        avisar("Não foi possível ler o arquivo de configuração " + citar(arquivo) + ".");
        return false;
    }
    const std::optional<ValorRecusado> recusado = primeiro_valor_recusado(entrada);
    if (!recusado) {
        return true;
    }
    const std::string início = "O valor da chave \"" + chave_legivel(recusado->chave) +
                               "\" no arquivo de configuração " + citar(arquivo);
    switch (recusado->defeito) {
        case Defeito::nulo:
            avisar(início + " contém um caractere nulo.");
            break;
        case Defeito::utf8_invalido:
            avisar(início + " não é texto UTF-8 válido: salve o arquivo com a codificação UTF-8.");
            break;
        case Defeito::longo_demais:
            avisar(início + " é longo demais (mais de " + std::to_string(tamanho_maximo_valor) +
                   " bytes).");
            break;
        case Defeito::escape_desconhecido:
            avisar(início + " tem, na linha " + std::to_string(recusado->linha) +
                   ", uma barra invertida antes de \"" + chave_legivel(recusado->escapado) +
                   "\", que não forma um escape conhecido. Para uma barra invertida no valor, "
                   "escreva \\\\.");
            break;
        case Defeito::utf16:
            avisar("O arquivo de configuração " + citar(arquivo) +
                   " está gravado em UTF-16 (\"Unicode\"): salve o arquivo com a codificação "
                   "UTF-8.");
            break;
    }
    return false;
}

// Refuses a file that is missing, not a regular file, or (on POSIX) open to
// the group or to others, as libpq does with its own password file.
bool arquivo_utilizavel(const std::filesystem::path& arquivo) {
    std::error_code falha;
    const std::filesystem::file_status estado = std::filesystem::status(arquivo, falha);
    if (!std::filesystem::exists(estado)) {
        avisar("O arquivo de configuração do banco de dados " + citar(arquivo) +
               " não foi encontrado. Crie-o com as chaves host, porta_bd, banco, usuario e senha.");
        return false;
    }
    if (!std::filesystem::is_regular_file(estado)) {
        avisar("A configuração do banco de dados " + citar(arquivo) + " não é um arquivo comum.");
        return false;
    }
#ifndef _WIN32
    using std::filesystem::perms;
    const perms abertas = perms::group_all | perms::others_all;
    if ((estado.permissions() & abertas) != perms::none) {
        avisar("O arquivo de configuração " + citar(arquivo) +
               " guarda a senha do banco de dados e pode ser acessado por outros usuários, por "
               "isso não foi usado. Deixe-o acessível só para você com: chmod 600 " +
               citar(arquivo));
        return false;
    }
#endif
    return true;
}

}  // namespace

std::filesystem::path caminho_configuracao_padrao() {
    // QSettings' own per-user INI place: ~/.config/Saldora/saldora.ini (or
    // $XDG_CONFIG_HOME) on Linux, %APPDATA%\Saldora\saldora.ini on Windows.
    const QSettings local(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Saldora"),
                          QStringLiteral("saldora"));
    return std::filesystem::path(local.fileName().toStdU16String()).make_preferred();
}

std::optional<DadosConexao> ler_configuracao(const std::filesystem::path& arquivo) {
    if (!arquivo_utilizavel(arquivo) || !valores_utilizaveis(arquivo)) {
        return std::nullopt;
    }
    const QSettings ajustes(QString::fromStdU16String(arquivo.u16string()), QSettings::IniFormat);
    if (ajustes.status() != QSettings::NoError) {
        avisar("Não foi possível ler o arquivo de configuração " + citar(arquivo) + ".");
        return std::nullopt;
    }

    bool valido = true;
    const std::optional<std::string> host = ler_texto(ajustes, "host", arquivo, valido);
    const std::optional<std::string> porta = ler_texto(ajustes, "porta_bd", arquivo, valido);
    const std::optional<std::string> banco = ler_texto(ajustes, "banco", arquivo, valido);
    const std::optional<std::string> usuario = ler_texto(ajustes, "usuario", arquivo, valido);
    const std::optional<std::string> senha = ler_texto(ajustes, "senha", arquivo, valido);
    const std::optional<std::string> ca = ler_texto(ajustes, "certificado_ca", arquivo, valido);
    const std::optional<std::string> sem_tls = ler_texto(ajustes, "sem_tls", arquivo, valido);
    if (!valido) {
        return std::nullopt;
    }
    for (const auto& [chave, valor] : {std::pair{"host", &host}, std::pair{"senha", &senha}}) {
        if (!*valor) {
            avisar("A chave \"" + std::string(chave) +
                   "\" não está preenchida no arquivo de configuração " + citar(arquivo) + ".");
            return std::nullopt;
        }
    }

    DadosConexao dados;
    dados.host = *host;
    dados.senha = *senha;
    if (banco) {
        dados.banco = *banco;
    }
    if (usuario) {
        dados.usuario = *usuario;
    }
    dados.certificado_ca = ca.value_or("");
    if (sem_tls && *sem_tls != "sim" && *sem_tls != "não") {
        avisar("A chave \"sem_tls\" do arquivo de configuração " + citar(arquivo) +
               " deve valer \"sim\" ou \"não\", mas vale \"" + *sem_tls + "\".");
        return std::nullopt;
    }
    dados.sem_tls = sem_tls == "sim";
    if (porta) {
        const char* const fim = porta->data() + porta->size();
        int número = 0;
        const auto [ate, falha] = std::from_chars(porta->data(), fim, número);
        if (falha != std::errc{} || ate != fim || número < 1 || número > 65535) {
            avisar("A chave \"porta_bd\" do arquivo de configuração " + citar(arquivo) +
                   " deve ser um número de 1 a 65535, mas vale \"" + *porta + "\".");
            return std::nullopt;
        }
        dados.porta_bd = número;
    }
    return dados;
}

}  // namespace saldora::banco
