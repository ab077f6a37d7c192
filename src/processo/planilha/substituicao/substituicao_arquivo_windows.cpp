// Windows side of SubstituicaoArquivo. The private folder is made with a
// protected access list that lets only its owner in, the writer writes the
// file there by name, the file is flushed through its own handle, and
// MoveFileExW puts it over the target (replacing, and writing the move
// through to the disk before it returns).
#include <windows.h>

#include <sddl.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <system_error>

#include "common/sistema/caminho_largo_windows.hpp"
#include "common/sistema/handle_windows.hpp"
#include "common/texto/utf16_windows.hpp"
#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo_nomes.hpp"

namespace saldora::processo {

namespace {

// GetLastError's codes, in the words the program gives them (windows::texto_erro).
class CategoriaWindows final : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int erro) const override {
        return windows::texto_erro(static_cast<DWORD>(erro));
    }
};

[[noreturn]] void falha_sistema(DWORD erro) {
    static const CategoriaWindows categoria;
    throw std::system_error(static_cast<int>(erro), categoria);
}

// Six random letters and digits, as mkdtemp would pick them.
std::string sufixo_aleatorio() {
    static constexpr char letras[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device fonte;
    std::uniform_int_distribution<std::size_t> escolha(0, sizeof letras - 2);
    std::string sufixo(substituicao::tamanho_sufixo, ' ');
    for (char& c : sufixo) {
        c = letras[escolha(fonte)];
    }
    return sufixo;
}

// The access list of the private folder: full control for its owner (the
// creator), nothing for anyone else, nothing inherited from the folder.
class DescritorPrivado {
public:
    DescritorPrivado() {
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(A;OICI;FA;;;OW)", SDDL_REVISION_1, &descritor_, nullptr);
    }
    ~DescritorPrivado() { ::LocalFree(descritor_); }
    DescritorPrivado(const DescritorPrivado&) = delete;
    DescritorPrivado& operator=(const DescritorPrivado&) = delete;
    PSECURITY_DESCRIPTOR get() const { return descritor_; }

private:
    PSECURITY_DESCRIPTOR descritor_ = nullptr;
};

// Seconds since the last write of a file time, by the system clock.
long long idade_segundos(const FILETIME& escrita) {
    FILETIME agora{};
    ::GetSystemTimeAsFileTime(&agora);
    const auto valor = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<long long>(valor(agora) - valor(escrita)) / 10000000;
}

// Removes the private folders left in `pasta` by runs that were killed:
// untouched for an hour, real folders (not links), holding at most the
// provisional file. Another user's private folder refuses us.
void remover_sobras(const std::wstring& pasta, const std::string& destino) {
    const std::wstring padrao =
        pasta + L"\\" + windows::largo(substituicao::prefixo_privada(destino)) + L"*";
    WIN32_FIND_DATAW achado{};
    const BuscaArquivos busca(padrao.c_str(), achado);
    if (!busca) {
        return;
    }
    const std::wstring nome_destino = windows::largo(destino);
    do {
        const std::wstring nome = achado.cFileName;
        const std::string nome_utf8 = utf8_de(nome);
        const DWORD a = achado.dwFileAttributes;
        if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0 || (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            !substituicao::nome_de_privada(nome_utf8, destino) ||
            idade_segundos(achado.ftLastWriteTime) < SubstituicaoArquivo::idade_sobra_segundos) {
            continue;
        }
        const std::wstring sobra = pasta + L"\\" + nome;
        ::DeleteFileW((sobra + L"\\" + nome_destino).c_str());
        ::RemoveDirectoryW(sobra.c_str());
    } while (::FindNextFileW(busca.get(), &achado));
}

// A file time as seconds since 1970.
std::time_t tempo_unix(const FILETIME& t) {
    const unsigned long long valor =
        (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<std::time_t>((valor - 116444736000000000ULL) / 10000000ULL);
}

// Keeps the earlier file `destino` (UTF-8 `caminho`, in folder `pasta`)
// under the name `guarda` gives it. A folder or a link under the target's
// name is not a file to keep; MoveFileExW without replacing refuses a name
// that is taken.
std::string guardar_anterior(const std::wstring& pasta, const std::wstring& destino,
                             const std::string& caminho, const GuardaAnterior& guarda) {
    WIN32_FILE_ATTRIBUTE_DATA dados{};
    if (!::GetFileAttributesExW(destino.c_str(), GetFileExInfoStandard, &dados) ||
        (dados.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return {};
    }
    const std::string base = guarda(ArquivoAnterior{caminho, tempo_unix(dados.ftLastWriteTime)});
    if (base.empty()) {
        return {};
    }
    for (int n = 1; n <= substituicao::variantes; ++n) {
        const std::string candidato = substituicao::nome_variante(base, n);
        const std::wstring novo = pasta + L"\\" + windows::largo(candidato);
        if (::MoveFileExW(destino.c_str(), novo.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return candidato;
        }
        const DWORD erro = ::GetLastError();
        if (erro != ERROR_ALREADY_EXISTS && erro != ERROR_FILE_EXISTS) {
            falha_sistema(erro);
        }
    }
    falha_sistema(ERROR_ALREADY_EXISTS);
}

}  // namespace

class SubstituicaoArquivo::Estado {
public:
    std::string nome;        // the target's name, UTF-8
    std::string diretorio;   // the target's folder, UTF-8
    std::wstring pasta;      // the target's folder
    std::wstring destino;    // the target
    std::wstring privada;    // the private folder
    std::wstring arquivo;    // the provisional file in it
    std::string provisorio;  // the same, UTF-8, for the writer
    DWORD erro = 0;          // why the private folder could not be made
    bool privada_criada = false;
    bool concluido = false;

    // Makes the private folder; returns 0 or the system's error.
    DWORD preparar() {
        pasta = windows::largo(diretorio);
        destino = pasta + L"\\" + windows::largo(nome);
        const DescritorPrivado descritor;
        SECURITY_ATTRIBUTES atributos{sizeof atributos, descritor.get(), FALSE};
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            const std::string nome_privada =
                substituicao::prefixo_privada(nome) + sufixo_aleatorio();
            privada = pasta + L"\\" + windows::largo(nome_privada);
            if (::CreateDirectoryW(privada.c_str(), &atributos)) {
                privada_criada = true;
                arquivo = privada + L"\\" + windows::largo(nome);
                provisorio = diretorio + "\\" + nome_privada + "\\" + nome;
                return 0;
            }
            if (::GetLastError() != ERROR_ALREADY_EXISTS) {
                return ::GetLastError();
            }
        }
        return ERROR_ALREADY_EXISTS;
    }
};

SubstituicaoArquivo::SubstituicaoArquivo(const std::string& diretorio, const std::string& nome)
    : estado_(std::make_unique<Estado>()) {
    estado_->nome = nome;
    estado_->diretorio = diretorio;
    estado_->erro = estado_->preparar();
}

SubstituicaoArquivo::~SubstituicaoArquivo() {
    const Estado& e = *estado_;
    if (e.privada_criada) {
        if (!e.concluido) {
            ::DeleteFileW(e.arquivo.c_str());
        }
        ::RemoveDirectoryW(e.privada.c_str());
    }
}

const std::string& SubstituicaoArquivo::provisorio() const { return estado_->provisorio; }

void SubstituicaoArquivo::criar() {
    const Estado& e = *estado_;
    if (e.erro != 0) {
        falha_sistema(e.erro);
    }
    const Handle h(::CreateFileW(e.arquivo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) {
        falha_sistema(::GetLastError());
    }
}

std::string SubstituicaoArquivo::concluir(const GuardaAnterior& guarda) {
    Estado& e = *estado_;
    {
        // Closed before the rename, which an open handle without sharing
        // would refuse.
        const Handle h(::CreateFileW(e.arquivo.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr));
        if (!h) {
            falha_sistema(::GetLastError());
        }
        if (!::FlushFileBuffers(h.get())) {
            falha_sistema(::GetLastError());
        }
    }
    // MoveFileExW refuses a folder as target with "access denied"; POSIX
    // says what it is.
    const DWORD atributos = ::GetFileAttributesW(e.destino.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (atributos & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        throw std::system_error(EISDIR, std::generic_category());
    }
    const std::string guardado =
        guarda ? guardar_anterior(e.pasta, e.destino, e.diretorio + "\\" + e.nome, guarda) : "";
    if (!::MoveFileExW(e.arquivo.c_str(), e.destino.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        falha_sistema(::GetLastError());
    }
    e.concluido = true;
    ::RemoveDirectoryW(e.privada.c_str());
    e.privada_criada = false;
    remover_sobras(e.pasta, e.nome);
    return guardado;
}

}  // namespace saldora::processo
