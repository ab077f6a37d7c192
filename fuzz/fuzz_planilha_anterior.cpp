// libFuzzer target for the earlier workbook's reading: the bytes are a sheet
// part and, after the first NUL, its shared texts, inside an otherwise sound
// package. Any bytes must give a sheet or nothing, and the table rows found
// in it carry only the accountant's columns; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "processo/planilha/leitura/folha_lida.hpp"
#include "processo/planilha/leitura/planilha_anterior.hpp"

namespace {

const char* const rels =
    R"(<Relationships><Relationship Id="r1" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const char* const livro = R"(<workbook><sheets><sheet name="a" r:id="r2"/></sheets></workbook>)";
const char* const rels_livro =
    R"(<Relationships><Relationship Id="r2" Type="x/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="r3" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);
    const std::size_t nul = bytes.find('\0');
    const std::string folha(bytes.substr(0, nul));
    const std::string textos(nul == std::string_view::npos ? "" : bytes.substr(nul + 1));
    const saldora::processo::PartesPacote partes{{"_rels/.rels", rels},
                                                 {"xl/workbook.xml", livro},
                                                 {"xl/_rels/workbook.xml.rels", rels_livro},
                                                 {"xl/worksheets/sheet1.xml", folha},
                                                 {"xl/sharedStrings.xml", textos}};
    if (const auto lida = saldora::processo::ler_primeira_folha(partes)) {
        if (const auto linhas = saldora::processo::lancamentos(*lida)) {
            for (const auto& linha : *linhas) {
                if (linha.conta.empty() || linha.celulas[2] || linha.celulas[4]) {
                    __builtin_trap();  // C and E are never carried
                }
            }
        }
    }
    return 0;
}
