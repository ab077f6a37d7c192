// What the file system under a folder can do, asked of the kernel about the
// folder's descriptor (never judged from what is in the folder).
#pragma once

namespace saldora::processo {

// Whether the file system of the folder open as `pasta` may lack Unix owners
// and permissions: FAT and exFAT, NTFS, SMB/CIFS shares, and FUSE (ntfs-3g,
// fusefat, exfat-fuse), which show every file with the mount's owner and
// mode. False when the kernel cannot tell.
bool pode_faltar_permissoes(int pasta);

}  // namespace saldora::processo
