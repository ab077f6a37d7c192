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

// The full name of `caminho`, as Explorer shows it (C:\Users\...\x.xlsx).
std::string nome_completo(const std::wstring& caminho) {
    const DWORD tamanho = ::GetFullPathNameW(caminho.c_str(), 0, nullptr, nullptr);
    std::wstring completo(tamanho, L'\0');
    const DWORD escritos =
        tamanho == 0 ? 0 : ::GetFullPathNameW(caminho.c_str(), tamanho, completo.data(), nullptr);
    if (escritos == 0 || escritos >= tamanho) {
        return utf8_de(caminho);
    }
    completo.resize(escritos);
    return utf8_de(completo);
}

// Another program holds the workbook open without letting anyone remove or
// replace it, as a spreadsheet program does with the file it shows.
[[noreturn]] void falha_planilha_aberta(const std::wstring& destino) {
    throw ErroPlanilha(substituicao::aberta_em_outro_programa(nome_completo(destino)));
}

bool é_retenção(DWORD erro) {
    return erro == ERROR_SHARING_VIOLATION || erro == ERROR_LOCK_VIOLATION;
}

// 0 when `destino` can be opened for removal now, as the rename over it
// will open it, or the system's error.
DWORD abertura_para_remover(const std::wstring& destino) {
    const Handle h(::CreateFileW(destino.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return h ? 0 : ::GetLastError();
}

// Throws, in words, when another program holds the earlier file `destino`
// open so that it cannot be removed or replaced.
void exigir_livre(const std::wstring& destino) {
    if (é_retenção(abertura_para_remover(destino))) {
        falha_planilha_aberta(destino);
    }
}

// Why the rename over `destino` failed with `erro`. Windows refuses the
// rename over a file that a program holds open as "access denied" as well as
// with a sharing violation: access denied on an earlier file that is not
// read-only, and that this user may remove or is kept from removing only by
// another program, is one held open too.
[[noreturn]] void falha_ao_substituir(const std::wstring& destino, DWORD erro) {
    if (é_retenção(erro)) {
        falha_planilha_aberta(destino);
    }
    if (erro == ERROR_ACCESS_DENIED) {
        const DWORD atributos = ::GetFileAttributesW(destino.c_str());
        if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_READONLY) == 0) {
            const DWORD remoção = abertura_para_remover(destino);
            if (remoção == 0 || é_retenção(remoção)) {
                falha_planilha_aberta(destino);
            }
        }
    }
    falha_sistema(erro);
}

// A file time as seconds since 1970.
std::time_t tempo_unix(const FILETIME& t) {
    const unsigned long long valor =
        (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<std::time_t>((valor - 116444736000000000ULL) / 10000000ULL);
}

// The keeping name `guarda` gives the earlier file `destino` (UTF-8
// `caminho`); empty when there is nothing to keep. A folder or a link under
// the target's name is not a file to keep.
std::string nome_para_guardar(const std::wstring& destino, const std::string& caminho,
                              const GuardaAnterior& guarda) {
    WIN32_FILE_ATTRIBUTE_DATA dados{};
    if (!::GetFileAttributesExW(destino.c_str(), GetFileExInfoStandard, &dados) ||
        (dados.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return {};
    }
    return guarda(ArquivoAnterior{caminho, tempo_unix(dados.ftLastWriteTime)});
}

// Keeps the earlier file `destino` (named `nome`, in folder `pasta`) under
// the first free of its keeping names from `base`, while it stays under its
// own: a second link to it, or a copy where the file system has none. Both
// refuse a name that is taken.
std::string guardar_anterior(const std::wstring& pasta, const std::wstring& destino,
                             const std::string& nome, const std::string& base) {
    const int tentativas = substituicao::variantes + substituicao::variantes_aleatorias;
    for (int n = 1; n <= tentativas; ++n) {
        const std::string candidato =
            substituicao::nome_de_guarda(base, n, substituicao::sufixo_aleatorio());
        const std::wstring novo = pasta + L"\\" + windows::largo(candidato);
        if (::CreateHardLinkW(novo.c_str(), destino.c_str(), nullptr) ||
            (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS &&
             ::CopyFileW(destino.c_str(), novo.c_str(), TRUE))) {
            return candidato;
        }
        const DWORD erro = ::GetLastError();
        if (erro != ERROR_ALREADY_EXISTS && erro != ERROR_FILE_EXISTS) {
            falha_sistema(erro);
        }
    }
    throw ErroPlanilha(substituicao::sem_nome_para_guardar(nome, base));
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
                substituicao::prefixo_privada(nome) + substituicao::sufixo_aleatorio();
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

std::string SubstituicaoArquivo::concluir(const GuardaAnterior& guarda,
                                          const std::stop_token& parada) {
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
    // Before anything is kept or renamed: a workbook another program holds
    // open cannot be replaced, and the folder is to stay as it was.
    exigir_livre(e.destino);
    const std::string base =
        guarda ? nome_para_guardar(e.destino, e.diretorio + "\\" + e.nome, guarda) : "";
    if (parada.stop_requested()) {
        throw PlanilhaInterrompida();
    }
    // From here the target's name always holds a complete file: the earlier
    // one under it and its keeping name alike, then the new one.
    const std::string guardado =
        base.empty() ? "" : guardar_anterior(e.pasta, e.destino, e.nome, base);
    if (!::MoveFileExW(e.arquivo.c_str(), e.destino.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD erro = ::GetLastError();
        // The earlier file stays under its own name alone: the keeping name
        // made for it goes (the new file goes with the private folder).
        if (!guardado.empty()) {
            ::DeleteFileW((e.pasta + L"\\" + windows::largo(guardado)).c_str());
        }
        falha_ao_substituir(e.destino, erro);
    }
    e.concluido = true;
    ::RemoveDirectoryW(e.privada.c_str());
    e.privada_criada = false;
    remover_sobras(e.pasta, e.nome);
    return guardado;
}

bool SubstituicaoArquivo::recuperar_interrompida(const std::string& diretorio,
                                                 const std::string& nome,
                                                 const CompletaDoPrograma& completa) {
    const std::wstring pasta = windows::largo(diretorio);
    const std::wstring destino = pasta + L"\\" + windows::largo(nome);
    if (::GetFileAttributesW(destino.c_str()) != INVALID_FILE_ATTRIBUTES ||
        ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    const std::wstring padrao =
        pasta + L"\\" + windows::largo(substituicao::prefixo_privada(nome)) + L"*";
    WIN32_FIND_DATAW achado{};
    const BuscaArquivos busca(padrao.c_str(), achado);
    if (!busca) {
        return false;
    }
    do {
        const std::string nome_privada = utf8_de(achado.cFileName);
        const DWORD a = achado.dwFileAttributes;
        if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0 || (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            !substituicao::nome_de_privada(nome_privada, nome) ||
            idade_segundos(achado.ftLastWriteTime) < idade_interrompida_segundos) {
            continue;
        }
        const std::wstring privada = pasta + L"\\" + achado.cFileName;
        const std::wstring arquivo = privada + L"\\" + windows::largo(nome);
        if (!completa(diretorio + "\\" + nome_privada + "\\" + nome)) {
            continue;
        }
        // Without replacing: never over a workbook that has appeared meanwhile.
        if (!::MoveFileExW(arquivo.c_str(), destino.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return false;
        }
        ::RemoveDirectoryW(privada.c_str());
        return true;
    } while (::FindNextFileW(busca.get(), &achado));
    return false;
}

}  // namespace saldora::processo
