// The settings file's bytes on Linux: read whole, and replaced whole so that a reader never sees
// half a file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

enum class FileState { Read, Missing, Unreadable };

// What a read found. Missing is only "no such file"; a folder, a device, a file without read
// permission or a failed read are Unreadable.
struct FileSnapshot {
  FileState state = FileState::Unreadable;
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

FileSnapshot ReadSettingsFile(const std::string& path);

// The file a write through `path` lands in: symbolic links followed to their last target, which
// may not exist yet. nullopt for a loop of links or a link that cannot be read.
std::optional<std::string> FinalLinkTarget(const std::string& path);

// Replaces `path` (no link) with `bytes` through a temporary file in the same folder, renamed
// over it. A file that was read keeps its permission bits and, where allowed, its owner; a new
// one is created as any file is (0666 less the umask). On any failure the original stays as it
// was, the temporary file is removed and false comes back.
bool ReplaceSettingsFile(const std::string& path, std::string_view bytes,
                         const FileSnapshot& original);

}  // namespace sorvane
