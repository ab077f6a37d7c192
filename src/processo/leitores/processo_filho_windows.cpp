// ProcessoFilho on Windows: CreateProcessW with anonymous pipes for the
// child's input and output. Only the child's three ends are inherited (an
// explicit handle list), so no reader holds another's pipes open. matar()
// cancels a read under way, so a process the child started that keeps its
// output open does not hold the reading thread; a read begun in the instant
// after the cancel may still wait for that process. The child gets no
// console (DETACHED_PROCESS): its streams are the pipes, and a console of
// its own would cost a console host process for every reader.
#include <windows.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/sistema/caminho_largo_windows.hpp"
#include "common/sistema/handle_windows.hpp"
#include "processo/leitores/processo_filho.hpp"

namespace saldora::processo {

namespace {

// An operating system failure, as std::system_error with Windows' own code.
[[noreturn]] void falhar(const std::string& o_que) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), o_que);
}

constexpr DWORD tamanho_tubo = 1 << 20;

// A pipe whose `filho` end the child inherits.
struct Tubo {
    Handle leitura;
    Handle escrita;
};

// `tamanho` bytes of buffer; 0 for the system's default.
Tubo criar_tubo(DWORD tamanho) {
    HANDLE leitura = nullptr;
    HANDLE escrita = nullptr;
    if (!::CreatePipe(&leitura, &escrita, nullptr, tamanho)) {
        falhar("CreatePipe");
    }
    return {Handle(leitura), Handle(escrita)};
}

void herdavel(HANDLE h) {
    if (!::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        falhar("SetHandleInformation");
    }
}

// The child's standard error: a copy of ours, or the NUL device when this
// process has none (a windowed program).
Handle erro_do_filho() {
    const HANDLE nosso = ::GetStdHandle(STD_ERROR_HANDLE);
    HANDLE copia = nullptr;
    if (nosso && nosso != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), nosso, ::GetCurrentProcess(), &copia, 0, FALSE,
                          DUPLICATE_SAME_ACCESS)) {
        return Handle(copia);
    }
    Handle nulo(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    if (!nulo.get()) {
        falhar("CreateFileW NUL");
    }
    return nulo;
}

// The thread attribute list that limits inheritance to `handles`.
class ListaAtributos {
public:
    explicit ListaAtributos(std::vector<HANDLE>& handles) {
        SIZE_T tamanho = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &tamanho);
        memoria_.resize(tamanho);
        lista_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria_.data());
        if (!::InitializeProcThreadAttributeList(lista_, 1, 0, &tamanho)) {
            falhar("InitializeProcThreadAttributeList");
        }
        if (!::UpdateProcThreadAttribute(lista_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         handles.data(), handles.size() * sizeof(HANDLE), nullptr,
                                         nullptr)) {
            ::DeleteProcThreadAttributeList(lista_);
            falhar("UpdateProcThreadAttribute");
        }
    }
    ~ListaAtributos() { ::DeleteProcThreadAttributeList(lista_); }
    ListaAtributos(const ListaAtributos&) = delete;
    ListaAtributos& operator=(const ListaAtributos&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return lista_; }

private:
    std::vector<char> memoria_;
    LPPROC_THREAD_ATTRIBUTE_LIST lista_ = nullptr;
};

}  // namespace

struct ProcessoFilho::Estado {
    Handle processo;
    Handle entrada;  // our end of the child's standard input
    Handle saida;    // our end of the child's standard output
    std::atomic<bool> parado{false};
};

ProcessoFilho::ProcessoFilho(const std::filesystem::path& executável)
    : estado_(std::make_unique<Estado>()) {
    Tubo entrada = criar_tubo(0);
    // A statement's text (some 70 KB) fits at once, so the reader need not
    // wait for us to read it.
    Tubo saida = criar_tubo(tamanho_tubo);
    Handle erro = erro_do_filho();
    herdavel(entrada.leitura.get());
    herdavel(saida.escrita.get());
    herdavel(erro.get());
    std::vector<HANDLE> herdados{entrada.leitura.get(), saida.escrita.get(), erro.get()};
    ListaAtributos atributos(herdados);

    STARTUPINFOEXW inicio{};
    inicio.StartupInfo.cb = sizeof inicio;
    inicio.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    inicio.StartupInfo.hStdInput = entrada.leitura.get();
    inicio.StartupInfo.hStdOutput = saida.escrita.get();
    inicio.StartupInfo.hStdError = erro.get();
    inicio.lpAttributeList = atributos.get();

    const std::wstring caminho = executável.wstring();
    std::wstring linha = windows::entre_aspas(caminho);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(caminho.c_str(), linha.data(), nullptr, nullptr, TRUE,
                          EXTENDED_STARTUPINFO_PRESENT | DETACHED_PROCESS, nullptr, nullptr,
                          &inicio.StartupInfo, &info)) {
        falhar("não foi possível iniciar o leitor de PDF " + executável.string());
    }
    ::CloseHandle(info.hThread);
    estado_->processo = Handle(info.hProcess);
    estado_->entrada = std::move(entrada.escrita);
    estado_->saida = std::move(saida.leitura);
}

ProcessoFilho::~ProcessoFilho() {
    matar();
    ::WaitForSingleObject(estado_->processo.get(), INFINITE);
}

bool ProcessoFilho::escrever(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD escritos = 0;
        const DWORD parte = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
        if (!::WriteFile(estado_->entrada.get(), bytes.data(), parte, &escritos, nullptr)) {
            return false;
        }
        bytes.remove_prefix(escritos);
    }
    return true;
}

// The run hands no open files on Windows: the reader opens the path.
bool ProcessoFilho::escrever(std::string_view bytes, int /*arquivo*/) { return escrever(bytes); }

std::size_t ProcessoFilho::ler(char* destino, std::size_t tamanho) {
    if (estado_->parado) {
        return 0;
    }
    DWORD lidos = 0;
    const DWORD parte = tamanho > tamanho_tubo ? tamanho_tubo : static_cast<DWORD>(tamanho);
    if (!::ReadFile(estado_->saida.get(), destino, parte, &lidos, nullptr) || estado_->parado) {
        return 0;  // ERROR_BROKEN_PIPE: the child ended; or cancelled by matar()
    }
    return lidos;
}

void ProcessoFilho::matar() {
    estado_->parado = true;
    ::TerminateProcess(estado_->processo.get(), 1);
    ::CancelIoEx(estado_->saida.get(), nullptr);
}

std::filesystem::path executável_vizinho(std::string_view nome) {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0) {
            falhar("GetModuleFileNameW");
        }
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    std::filesystem::path vizinho = std::filesystem::path(caminho).parent_path();
    vizinho /= std::filesystem::path(std::u8string(nome.begin(), nome.end()));
    vizinho += L".exe";
    return vizinho;
}

// The processors of the process's affinity mask, which lies within its one
// processor group.
unsigned processadores_disponíveis() {
    DWORD_PTR processo = 0;
    DWORD_PTR sistema = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &processo, &sistema) && processo != 0) {
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(processo)));
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

}  // namespace saldora::processo
