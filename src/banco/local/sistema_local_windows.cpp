// The system calls of the local database on Windows; see
// sistema_local_windows.hpp.
#include "banco/local/sistema_local_windows.hpp"

#include <aclapi.h>

#include <memory>
#include <stdexcept>

#include "common/sistema/caminho_largo_windows.hpp"

namespace saldora::banco::windows {
namespace {

using processo::Handle;

// Runs console programs hidden, locks a file, and sets or checks who may enter or owns a path,
// through the Win32 API. What the system hands out goes into owning objects, so early returns
// release it; LiberarLocal serves memory that must go back through LocalFree. SidDoToken supplies
// the user's identity to both path functions. In Trava, travada_ ties the locking methods to
// soltar by telling it whether there is a lock to release.
struct LiberarLocal {
    void operator()(void* memoria) const noexcept { ::LocalFree(memoria); }
};

// A SID of the current process' token (its user, or the default owner of
// what it creates), inside the token information that holds it.
class SidDoToken {
public:
    // Leaves memoria_ empty when the token cannot be opened or read, which sid() reports as null;
    // callers must test for that.
    explicit SidDoToken(TOKEN_INFORMATION_CLASS classe) : classe_(classe) {
        HANDLE bruto = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &bruto)) {
            return;
        }
        const Handle token(bruto);
        // The first query passes no buffer and only learns the size, since a SID varies in length;
        // the second fills the buffer.
        DWORD tamanho = 0;
        ::GetTokenInformation(token.get(), classe, nullptr, 0, &tamanho);
        memoria_.resize(tamanho);
        if (!::GetTokenInformation(token.get(), classe, memoria_.data(), tamanho, &tamanho)) {
            memoria_.clear();
        }
    }
    // The pointer leads into memoria_, so it is valid only while this object lives.
    PSID sid() const {
        if (memoria_.empty()) {
            return nullptr;
        }
        // Any class but TokenUser is read as TOKEN_OWNER, so the constructor may be given only
        // TokenUser or TokenOwner.
        return classe_ == TokenUser ? reinterpret_cast<const TOKEN_USER*>(memoria_.data())->User.Sid
                                    : reinterpret_cast<const TOKEN_OWNER*>(memoria_.data())->Owner;
    }

private:
    TOKEN_INFORMATION_CLASS classe_;
    std::vector<unsigned char> memoria_;
};

}  // namespace

int executar_oculto(const std::filesystem::path& programa,
                    const std::vector<std::wstring>& argumentos,
                    const std::filesystem::path& registro) {
    // TRUE makes the two handles below inheritable, without which the new process could not use
    // them.
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const Handle nulo(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &herdavel, OPEN_EXISTING, 0, nullptr));
    // FILE_APPEND_DATA without wider write access puts each write at the end, so earlier runs stay
    // in the log. The sharing flags let others read, write or delete it while a program still
    // holds it open.
    const Handle saida(::CreateFileW(registro.c_str(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     &herdavel, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!nulo || !saida) {
        return -1;
    }
    const std::wstring caminho = std::filesystem::path(programa).make_preferred().wstring();
    // The program's own path comes first on the command line, as argv[0]. Each part is quoted
    // separately, so a path with spaces stays one argument.
    std::wstring linha = processo::windows::entre_aspas(caminho);
    for (const std::wstring& argumento : argumentos) {
        linha += L' ' + processo::windows::entre_aspas(argumento);
    }

    // The attribute list keeps a pointer to this array instead of copying it, so the array must
    // outlive the list and the CreateProcessW call.
    HANDLE herdados[] = {nulo.get(), saida.get()};
    // The first call is expected to fail and only stores the needed size in tamanho; the second
    // prepares the list in the buffer.
    SIZE_T tamanho = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &tamanho);
    std::vector<unsigned char> memoria(tamanho);
    auto* const atributos = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria.data());
    if (!::InitializeProcThreadAttributeList(atributos, 1, 0, &tamanho)) {
        return -1;
    }
    // Declared after memoria, so it is destroyed first: the list must be deleted while its buffer
    // still exists.
    const std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&::DeleteProcThreadAttributeList)>
        lista(atributos, &::DeleteProcThreadAttributeList);
    if (!::UpdateProcThreadAttribute(atributos, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, herdados,
                                     sizeof herdados, nullptr, nullptr)) {
        return -1;
    }
    STARTUPINFOEXW inicio{};
    // The size of the extended structure, together with EXTENDED_STARTUPINFO_PRESENT, is what
    // makes Windows read lpAttributeList.
    inicio.StartupInfo.cb = sizeof inicio;
    inicio.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    inicio.StartupInfo.wShowWindow = SW_HIDE;
    inicio.StartupInfo.hStdInput = nulo.get();
    inicio.StartupInfo.hStdOutput = saida.get();
    inicio.StartupInfo.hStdError = saida.get();
    inicio.lpAttributeList = atributos;
    PROCESS_INFORMATION info{};
    // CREATE_NO_WINDOW: a console program gets a console without a window,
    // which the server that pg_ctl starts then shares.
    if (!::CreateProcessW(caminho.c_str(), linha.data(), nullptr, nullptr, TRUE,
                          EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW, nullptr, nullptr,
                          &inicio.StartupInfo, &info)) {
        return -1;
    }
    // The wait covers this process alone, not its children: pg_ctl start ends while the server it
    // launched runs on.
    const Handle processo(info.hProcess);
    const Handle fio(info.hThread);
    ::WaitForSingleObject(processo.get(), INFINITE);
    // Stays 1, a failure for the callers, if the exit code cannot be read.
    DWORD status = 1;
    ::GetExitCodeProcess(processo.get(), &status);
    return static_cast<int>(status);
}

Trava::Trava(const std::filesystem::path& arquivo)
    : arquivo_(::CreateFileW(arquivo.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null, so this test relies on
    // Handle treating that value as empty.
    if (!arquivo_) {
        throw std::runtime_error("não foi possível abrir " + arquivo.string() + ": " +
                                 processo::windows::texto_erro(::GetLastError()));
    }
}

void Trava::travar(bool exclusiva) {
    // The zeroed OVERLAPPED sets the start at offset 0, and the two MAXDWORD halves of the length
    // cover the largest range, so even an empty file can be locked.
    OVERLAPPED inicio{};
    if (::LockFileEx(arquivo_.get(), exclusiva ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD,
                     &inicio)) {
        travada_ = true;
    }
}

// Call it only while this object holds no lock: its own shared lock would make the exclusive
// request fail, and travada_ would then be cleared although that lock remained.
bool Trava::tentar_exclusiva() {
    OVERLAPPED inicio{};
    travada_ = ::LockFileEx(arquivo_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                            MAXDWORD, MAXDWORD, &inicio) != 0;
    return travada_;
}

void Trava::soltar() {
    // Makes a second call harmless: only a lock recorded as taken is released.
    if (travada_) {
        OVERLAPPED inicio{};
        ::UnlockFileEx(arquivo_.get(), 0, MAXDWORD, MAXDWORD, &inicio);
        travada_ = false;
    }
}

bool criar_pasta_do_dono(const std::filesystem::path& pasta) {
    std::error_code falha;
    // An existing folder is no error, so it goes on and has its access list replaced too.
    std::filesystem::create_directories(pasta, falha);
    if (falha) {
        return false;
    }
    const SidDoToken usuario(TokenUser);
    if (usuario.sid() == nullptr) {
        return false;
    }
    EXPLICIT_ACCESSW acesso{};
    acesso.grfAccessPermissions = GENERIC_ALL;
    acesso.grfAccessMode = SET_ACCESS;
    acesso.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    acesso.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    acesso.Trustee.TrusteeType = TRUSTEE_IS_USER;
    acesso.Trustee.ptstrName = static_cast<LPWSTR>(usuario.sid());
    PACL bruta = nullptr;
    // With no old list to merge, the result holds just this one entry; anyone it does not name
    // gets no access through it.
    if (::SetEntriesInAclW(1, &acesso, nullptr, &bruta) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<ACL, LiberarLocal> lista(bruta);
    std::wstring nome = pasta.wstring();
    // Protected: nothing inherited from the profile's folders is kept.
    return ::SetNamedSecurityInfoW(nome.data(), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                   nullptr, nullptr, lista.get(), nullptr) == ERROR_SUCCESS;
}

bool do_usuario_atual(const std::filesystem::path& caminho) {
    const SidDoToken usuario(TokenUser);
    // An administrator's files may be owned by the Administrators group,
    // the token's default owner.
    const SidDoToken dono_padrao(TokenOwner);
    // dono will point into the descriptor, not to memory of its own, so only the descriptor is
    // freed, and not before the comparisons below are done.
    PSID dono = nullptr;
    PSECURITY_DESCRIPTOR bruto = nullptr;
    if (usuario.sid() == nullptr ||
        ::GetNamedSecurityInfoW(caminho.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &dono,
                                nullptr, nullptr, nullptr, &bruto) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<void, LiberarLocal> descritor(bruto);
    return dono != nullptr &&
           (::EqualSid(dono, usuario.sid()) ||
            (dono_padrao.sid() != nullptr && ::EqualSid(dono, dono_padrao.sid())));
}

}  // namespace saldora::banco::windows
