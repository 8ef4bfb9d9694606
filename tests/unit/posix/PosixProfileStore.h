// The Linux settings store as the program builds it, in one object: the store's rules over the
// POSIX file layer, for the tests on real files.
#pragma once

#include "platform/posix/SettingsFile_posix.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStore.h"

namespace sorvane {
namespace test {

// Built before the store that refers to it.
struct PosixFilesMember {
  posix::SettingsFiles files;
};

}  // namespace test

class PosixProfileStore : private test::PosixFilesMember, public ProfileStore {
 public:
  PosixProfileStore() : ProfileStore(files, &Mod_IniFile::IniPath) {}
};

}  // namespace sorvane
