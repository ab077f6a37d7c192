// pode_faltar_permissoes on Linux: the file system's magic number, by fstatfs.
#include <sys/vfs.h>

#include <cstdint>

#include "processo/planilha/substituicao/sistema_arquivos_posix.hpp"

namespace saldora::processo {

namespace {

constexpr std::uint32_t sem_permissoes_unix[] = {
    0x4d44,      // MSDOS_SUPER_MAGIC: FAT
    0x2011BAB0,  // EXFAT_SUPER_MAGIC
    0x5346544e,  // NTFS_SB_MAGIC: ntfs, ntfs3
    0x7366746e,  // NTFS3_SUPER_MAGIC
    0xFF534D42,  // CIFS_SUPER_MAGIC
    0xFE534D42,  // SMB2_SUPER_MAGIC
    0x517B,      // SMB_SUPER_MAGIC
    0x65735546,  // FUSE_SUPER_MAGIC: ntfs-3g, fusefat, exfat-fuse
};

}  // namespace

bool pode_faltar_permissoes(int pasta) {
    struct statfs fs {};
    if (::fstatfs(pasta, &fs) != 0) {
        return false;
    }
    const auto tipo = static_cast<std::uint32_t>(fs.f_type);
    for (const std::uint32_t t : sem_permissoes_unix) {
        if (tipo == t) {
            return true;
        }
    }
    return false;
}

}  // namespace saldora::processo
