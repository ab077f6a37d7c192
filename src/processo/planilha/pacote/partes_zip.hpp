// The parts of a ZIP package (an XLSX workbook), read one after the other with
// minizip, within bounds that no workbook of the program comes near.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saldora::processo {

// A package of more parts than this, or whose parts inflate to more bytes in
// all, is not read: the program's own workbook has about a dozen parts and a
// few hundred kilobytes, a spreadsheet program's save of it a few more.
inline constexpr std::size_t limite_partes_zip = 64;
inline constexpr std::size_t limite_total_zip = std::size_t{32} << 20;

// The parts of a package, by name, in the package's order.
using PartesPacote = std::vector<std::pair<std::string, std::string>>;

using ParteZip = std::function<void(std::string_view nome, const std::string& conteúdo)>;

// Hands the name and the whole uncompressed content of each part of the
// package at `caminho`, in the package's order, to `parte`. Returns false when
// the package cannot be opened, holds no part or more than limite_partes_zip,
// a part cannot be read or fails its checksum, or the parts inflate to more
// than limite_total_zip (the parts before it have been handed over by then),
// or once a stop is requested on `parada`.
bool ler_partes_zip(const std::string& caminho, const ParteZip& parte,
                    const std::stop_token& parada = {});

// The same for a package held in memory.
bool ler_partes_zip(const std::vector<char>& bytes, const ParteZip& parte,
                    const std::stop_token& parada = {});

}  // namespace saldora::processo
