// What class-data sharing leaves for the end of the process: the in-use marker of the
// archive the VM mapped, which a normal end removes, and for the class-list forms the
// assembler, started once the program's VM has ended so that the archive is built off the
// user's path: a detached process of the runtime's own java launcher that reads the class
// list the VM recorded and writes the archive under a temporary name, holding the key's
// lock file while it runs; the next start after it moves the archive into place. Nothing
// here can fail the program: an assembler that cannot be started, fails or is killed leaves
// no archive, and a later start records again.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sharing/archive_store.h"

namespace zev {

struct ArchiveAssembly {
  std::u16string java{};                    // the runtime's java launcher
  std::vector<std::u16string> arguments{};  // -Xshare:dump and what fits the archive to the program
  std::u16string record{};                  // the class list the program's VM writes
  std::u16string output{};                  // the temporary name the assembler writes
  ArchiveSlot slot{};                       // the archive's key, name and lock file
};

struct SharingEnd {
  std::u16string in_use_marker{};  // empty: no archive marked
  std::optional<ArchiveAssembly> assembly{};
};

// The environment variables the assembler does not get: option variables the program's VM
// never read (JDK_JAVA_OPTIONS is the java launcher's own), or read already into the
// options the assembler is given (an agent they name would run in the assembler as well).
const std::vector<std::u16string>& AssemblerRemovedVariables();

// Removes the marker and starts the assembler, after the program's VM has ended (its class
// list is complete then). The trace says "assembler started (pid N)" or "assembler not
// started: " and why.
void FinishClassDataSharing(const SharingEnd& end);

// The end of this process's own start, set before its VM is created and run once, by
// whichever comes first: the VM's exit hook (System.exit, which never returns to the
// spine) or the spine after the VM was destroyed. A VM that aborts runs neither, and its
// marker stays.
void SetPendingSharingEnd(SharingEnd end);
void RunPendingSharingEnd();

}  // namespace zev
