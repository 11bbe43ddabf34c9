#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Writes `bytes` to `path` so that a reader, a crash or a power cut sees either the old file
// or the new one, never a mix: the data goes to an unnamed file in the target's folder, takes
// the target's name only once written and flushed, and the folder is flushed after. A path
// that is a symbolic link writes through to the file it points at. A replaced file keeps its
// mode; a new one gets 0666 less the umask. A file without write permission (for its owner,
// even when running as root) is a failure and stays untouched. A writable file in a folder
// that cannot take a new name is rewritten in place. Returns false on any failure.
bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size);

// Removes from `folder` the temporary files ("<name>.cltmp.<pid>.<n>") that saves of processes no
// longer running left behind when they were killed between writing and renaming. Called at
// start-up on the folders the game writes; the next save of the same file sweeps its own too.
void SweepStaleTemporaryFiles(const std::string& folder);

// The process's file-creation mask, read once when the program starts.
mode_t ProcessUmask();

namespace atomic_file_detail {
// Called, when set, once the data is written and flushed and before the file takes its
// name: lets a test stop the process at the worst moment of a save.
extern void (*gBeforeCommit)();
// Set, skips the unnamed temporary file and uses a named one, as on file systems without
// O_TMPFILE.
extern bool gNamedTempOnly;
}  // namespace atomic_file_detail
