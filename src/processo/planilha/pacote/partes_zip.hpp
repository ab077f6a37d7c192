// The parts of a ZIP package (an XLSX workbook), read one after the other with
// minizip.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace saldora::processo {

// A part bigger than this is not read: no workbook of the program comes near.
inline constexpr std::size_t limite_parte_zip = std::size_t{256} << 20;

// Hands the name and the whole uncompressed content of each part of the
// package at `caminho`, in the package's order, to `parte`. Returns false when
// the package cannot be opened, holds no part, or a part cannot be read, is
// bigger than limite_parte_zip or fails its checksum (the parts before it have
// been handed over by then), or once a stop is requested on `parada`.
bool ler_partes_zip(
    const std::string& caminho,
    const std::function<void(std::string_view nome, const std::string& conteúdo)>& parte,
    const std::stop_token& parada = {});

}  // namespace saldora::processo
