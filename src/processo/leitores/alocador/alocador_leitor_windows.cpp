// The reader's allocator on Windows. poppler allocates some 50,000 small
// blocks for a statement; the system heap takes its lock for each, and the
// heap of Wine 8 has no front end for small sizes at all: there it took a
// third of the reader's time. Here a block of up to 16 KiB comes from one of
// 96 size classes, each a free list over 64 KiB spans cut from one reserved
// region, on the reader's one working thread and without locks.
//
// The import tables of the modules loaded from outside the Windows folder
// (this program, the C++ runtime, poppler and the libraries below it) are
// pointed at these functions instead of msvcrt's; msvcrt's own inner calls
// (strdup, the buffers of stdio) keep its heap. A block from outside the
// region (from before, from msvcrt, or too large) goes back to msvcrt's
// functions. On another thread, requests go to msvcrt, and the region's
// blocks it frees wait on a lock-free stack for the working thread. Memory is
// not handed back to the system: the reader reads one PDF at a time, and the
// next one reuses the blocks.
#include <windows.h>

// After windows.h, whose types it takes.
#include <psapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "processo/leitores/alocador/alocador_leitor.hpp"

namespace saldora::processo::leitor {

namespace {

using FnMalloc = void* (*)(std::size_t);
using FnCalloc = void* (*)(std::size_t, std::size_t);
using FnRealloc = void* (*)(void*, std::size_t);
using FnFree = void (*)(void*);

// msvcrt's own functions.
struct Runtime {
    FnMalloc malloc = nullptr;
    FnCalloc calloc = nullptr;
    FnRealloc realloc = nullptr;
    FnFree free = nullptr;
};
Runtime runtime;

constexpr std::size_t tamanho_span = std::size_t{64} << 10;
constexpr std::size_t tamanho_região = std::size_t{4} << 30;
constexpr std::size_t passo_compromisso = std::size_t{1} << 20;
constexpr std::size_t maior_bloco = std::size_t{16} << 10;
// Class 0 is unused: 1 to 64 step by 16 bytes up to 1 KiB, 65 to 96 by an
// eighth of each doubling up to 16 KiB.
constexpr unsigned quantas_classes = 97;

constexpr std::size_t calcular_tamanho(unsigned c) {
    if (c <= 64) {
        return std::size_t{c} * 16;
    }
    const unsigned k = c - 65;
    const unsigned e = 11 + k / 8;
    return (std::size_t{1} << (e - 1)) + std::size_t{k % 8 + 1} * (std::size_t{1} << (e - 4));
}

constexpr std::array<std::size_t, quantas_classes> tamanhos = [] {
    std::array<std::size_t, quantas_classes> t{};
    for (unsigned c = 0; c < quantas_classes; ++c) {
        t[c] = calcular_tamanho(c);
    }
    return t;
}();

// The least class that holds `n` bytes, n <= maior_bloco.
constexpr unsigned classe_de(std::size_t n) {
    if (n <= 1024) {
        return n == 0 ? 1 : static_cast<unsigned>((n + 15) / 16);
    }
    const auto e = static_cast<unsigned>(std::bit_width(n - 1));
    return 64 + (e - 11) * 8 +
           static_cast<unsigned>((n - 1 - (std::size_t{1} << (e - 1))) >> (e - 4)) + 1;
}

constexpr bool classes_certas() {
    for (std::size_t n = 0; n <= maior_bloco; ++n) {
        const unsigned c = classe_de(n);
        if (c == 0 || c >= quantas_classes || tamanhos[c] < n || (n > 0 && tamanhos[c - 1] >= n) ||
            tamanhos[c] % 16 != 0) {
            return false;
        }
    }
    return tamanhos[quantas_classes - 1] == maior_bloco;
}
static_assert(classes_certas(), "each size must take the least class that holds it");

struct Livre {
    Livre* próximo;
};

struct Arena {
    char* início = nullptr;  // of the reserved region; null until it is in use
    char* fim = nullptr;
    char* comprometido = nullptr;  // committed up to here
    char* próximo_span = nullptr;
    DWORD dona = 0;  // the thread that allocates from it
    std::array<Livre*, quantas_classes> livres{};
    std::array<char*, quantas_classes> corrente{};  // the class's next fresh block
    std::array<char*, quantas_classes> limite{};    // and the end of its span
    std::array<std::uint8_t, tamanho_região / tamanho_span> classe_do_span{};
    std::atomic<Livre*> de_outras{nullptr};  // freed on other threads
};
Arena arena;

bool da_região(const void* bloco) {
    const auto* p = static_cast<const char*>(bloco);
    return arena.início != nullptr && p >= arena.início && p < arena.fim;
}

unsigned classe_do_bloco(const void* bloco) {
    const auto deslocamento =
        static_cast<std::size_t>(static_cast<const char*>(bloco) - arena.início);
    return arena.classe_do_span[deslocamento / tamanho_span];
}

bool na_dona() { return ::GetCurrentThreadId() == arena.dona; }

void devolver(void* bloco) {
    const unsigned c = classe_do_bloco(bloco);
    auto* livre = static_cast<Livre*>(bloco);
    livre->próximo = arena.livres[c];
    arena.livres[c] = livre;
}

// The blocks other threads freed, back on their lists.
void recolher() {
    Livre* livre = arena.de_outras.exchange(nullptr, std::memory_order_acquire);
    while (livre != nullptr) {
        Livre* próximo = livre->próximo;
        devolver(livre);
        livre = próximo;
    }
}

// A fresh span for class `c`; false once the region or the memory the
// system grants is spent.
bool novo_span(unsigned c) {
    if (arena.próximo_span == arena.fim) {
        return false;
    }
    if (arena.próximo_span == arena.comprometido) {
        if (::VirtualAlloc(arena.comprometido, passo_compromisso, MEM_COMMIT, PAGE_READWRITE) ==
            nullptr) {
            return false;
        }
        arena.comprometido += passo_compromisso;
    }
    char* span = arena.próximo_span;
    arena.próximo_span += tamanho_span;
    arena.classe_do_span[static_cast<std::size_t>(span - arena.início) / tamanho_span] =
        static_cast<std::uint8_t>(c);
    arena.corrente[c] = span;
    arena.limite[c] = span + tamanho_span / tamanhos[c] * tamanhos[c];
    return true;
}

void* alocar(std::size_t n) {
    if (n > maior_bloco || !na_dona()) {
        return runtime.malloc(n);
    }
    const unsigned c = classe_de(n);
    if (arena.livres[c] == nullptr && arena.corrente[c] == arena.limite[c]) {
        recolher();
        if (arena.livres[c] == nullptr && !novo_span(c)) {
            return runtime.malloc(n);
        }
    }
    if (Livre* livre = arena.livres[c]) {
        arena.livres[c] = livre->próximo;
        return livre;
    }
    char* bloco = arena.corrente[c];
    arena.corrente[c] += tamanhos[c];
    return bloco;
}

void liberar(void* bloco) {
    if (!da_região(bloco)) {
        runtime.free(bloco);
        return;
    }
    if (na_dona()) {
        devolver(bloco);
        return;
    }
    auto* livre = static_cast<Livre*>(bloco);
    livre->próximo = arena.de_outras.load(std::memory_order_relaxed);
    while (!arena.de_outras.compare_exchange_weak(livre->próximo, livre, std::memory_order_release,
                                                  std::memory_order_relaxed)) {
    }
}

void* zerado(std::size_t quantos, std::size_t tamanho) {
    if (tamanho != 0 && quantos > SIZE_MAX / tamanho) {
        return runtime.calloc(quantos, tamanho);  // which fails as msvcrt does
    }
    const std::size_t total = quantos * tamanho;
    if (total > maior_bloco || !na_dona()) {
        return runtime.calloc(quantos, tamanho);
    }
    void* bloco = alocar(total);
    if (bloco != nullptr) {
        std::memset(bloco, 0, total);
    }
    return bloco;
}

// As msvcrt's: no block is a new one, a size of 0 frees.
void* realocar(void* bloco, std::size_t n) {
    if (bloco == nullptr) {
        return alocar(n);
    }
    if (!da_região(bloco)) {
        return runtime.realloc(bloco, n);
    }
    if (n == 0) {
        liberar(bloco);
        return nullptr;
    }
    const std::size_t atual = tamanhos[classe_do_bloco(bloco)];
    if (n <= atual) {
        return bloco;
    }
    void* novo = alocar(n);
    if (novo != nullptr) {
        std::memcpy(novo, bloco, atual);
        liberar(bloco);
    }
    return novo;
}

template <typename F>
std::uintptr_t endereço(F f) {
    return reinterpret_cast<std::uintptr_t>(f);
}

template <typename F>
F função(HMODULE módulo, const char* nome) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(módulo, nome)));
}

struct Troca {
    std::uintptr_t de;
    std::uintptr_t para;
};

// Points every entry of the module's import table that holds one of the
// runtime's functions at ours.
void trocar_importações(HMODULE módulo, const std::array<Troca, 4>& trocas) {
    auto* base = reinterpret_cast<std::uint8_t*>(módulo);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) {
        return;
    }
    const IMAGE_DATA_DIRECTORY& tabela =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (tabela.VirtualAddress == 0 || tabela.Size == 0) {
        return;
    }
    for (auto* importada =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + tabela.VirtualAddress);
         importada->Name != 0; ++importada) {
        for (auto* entrada = reinterpret_cast<IMAGE_THUNK_DATA*>(base + importada->FirstThunk);
             entrada->u1.Function != 0; ++entrada) {
            for (const Troca& troca : trocas) {
                if (entrada->u1.Function != troca.de) {
                    continue;
                }
                DWORD antes = 0;
                if (::VirtualProtect(&entrada->u1.Function, sizeof entrada->u1.Function,
                                     PAGE_READWRITE, &antes)) {
                    entrada->u1.Function = troca.para;
                    ::VirtualProtect(&entrada->u1.Function, sizeof entrada->u1.Function, antes,
                                     &antes);
                }
            }
        }
    }
}

std::wstring nome_do_módulo(HMODULE módulo) {
    std::wstring nome(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(módulo, nome.data(), static_cast<DWORD>(nome.size()));
        if (n == 0) {
            return {};
        }
        if (n < nome.size()) {
            nome.resize(n);
            return nome;
        }
        nome.resize(nome.size() * 2);
    }
}

// Whether `caminho` lies in the folder `pasta` or below it, in any case.
bool dentro_de(const std::wstring& caminho, const std::wstring& pasta) {
    return !pasta.empty() && caminho.size() > pasta.size() &&
           (caminho[pasta.size()] == L'\\' || pasta.back() == L'\\') &&
           ::CompareStringOrdinal(caminho.data(), static_cast<int>(pasta.size()), pasta.data(),
                                  static_cast<int>(pasta.size()), TRUE) == CSTR_EQUAL;
}

std::vector<HMODULE> módulos_carregados() {
    std::vector<HMODULE> módulos(256);
    for (;;) {
        DWORD bytes = 0;
        if (!::K32EnumProcessModules(::GetCurrentProcess(), módulos.data(),
                                     static_cast<DWORD>(módulos.size() * sizeof(HMODULE)),
                                     &bytes)) {
            return {};
        }
        if (bytes <= módulos.size() * sizeof(HMODULE)) {
            módulos.resize(bytes / sizeof(HMODULE));
            return módulos;
        }
        módulos.resize(bytes / sizeof(HMODULE));
    }
}

}  // namespace

void usar_alocador_do_leitor() {
    if (arena.início == nullptr) {
        const HMODULE msvcrt = ::GetModuleHandleW(L"msvcrt.dll");
        if (msvcrt == nullptr) {
            return;
        }
        runtime = {função<FnMalloc>(msvcrt, "malloc"), função<FnCalloc>(msvcrt, "calloc"),
                   função<FnRealloc>(msvcrt, "realloc"), função<FnFree>(msvcrt, "free")};
        if (!runtime.malloc || !runtime.calloc || !runtime.realloc || !runtime.free) {
            return;
        }
        // Reserved only: the memory is committed as spans are cut.
        auto* região = static_cast<char*>(
            ::VirtualAlloc(nullptr, tamanho_região, MEM_RESERVE, PAGE_READWRITE));
        if (região == nullptr) {
            return;
        }
        arena.início = arena.comprometido = arena.próximo_span = região;
        arena.fim = região + tamanho_região;
        arena.dona = ::GetCurrentThreadId();
    }
    const std::array<Troca, 4> trocas{{
        {endereço(runtime.malloc), endereço(&alocar)},
        {endereço(runtime.calloc), endereço(&zerado)},
        {endereço(runtime.realloc), endereço(&realocar)},
        {endereço(runtime.free), endereço(&liberar)},
    }};
    std::wstring windows(MAX_PATH, L'\0');
    windows.resize(::GetSystemWindowsDirectoryW(windows.data(), MAX_PATH));
    for (const HMODULE módulo : módulos_carregados()) {
        if (!dentro_de(nome_do_módulo(módulo), windows)) {
            trocar_importações(módulo, trocas);
        }
    }
}

bool do_alocador_do_leitor(const void* bloco) { return da_região(bloco); }

}  // namespace saldora::processo::leitor
