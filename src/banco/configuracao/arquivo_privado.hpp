// Whole files that only their owner can read, replaced at once: a new file
// is written beside the target and takes its name only once it is complete,
// so a reader finds the earlier file or the new one, never a part. On POSIX
// the new file is created with mode 0600; on Windows it takes the access list
// of its folder (in the user's profile, the user's own).
#pragma once

#include <filesystem>
#include <string_view>

namespace saldora::banco {

// Writes `texto` as the whole of `arquivo`; false (leaving any earlier file
// as it was) on failure.
bool gravar_arquivo_privado(const std::filesystem::path& arquivo, std::string_view texto);

}  // namespace saldora::banco
