// Owner of one libxlsxwriter workbook. The workbook reaches the disk only
// through close(); one that is never closed is freed without writing a byte.
#pragma once

#include <xlsxwriter.h>

#include <memory>
#include <string>

namespace saldora::processo {

class PastaTrabalho {
public:
    // An empty workbook that close() will write to `caminho`. Throws
    // ErroPlanilha when the writer cannot allocate it.
    explicit PastaTrabalho(const std::string& caminho);

    lxw_workbook* get() const { return workbook_.get(); }

    // Writes the whole package to the path and frees the workbook. Throws
    // ErroPlanilha with the writer's text, followed by the system's when an
    // input/output call failed underneath.
    void close();

private:
    struct Liberar {
        void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
    };
    std::unique_ptr<lxw_workbook, Liberar> workbook_;
};

}  // namespace saldora::processo
