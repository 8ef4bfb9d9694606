// The paths of the Windows program: which paths take the long \\?\ form the file calls and the
// library loader are given, and the folder of a full path.
#include "platform/win32/Path_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace sorvane::win32 {
namespace {

struct PathCase {
  const wchar_t* path;
  const wchar_t* expected;
};

// The prefix turns off the system's tidying of a path, so only the system's own full form takes
// it; a share's takes the UNC form, without its leading pair of backslashes.
TEST(PathWin32, SystemPath_PrefixesOnlyFullPathsOfADriveOrAShare) {
  const PathCase cases[] = {
      {L"C:\\Timer\\Sorvane.ini", L"\\\\?\\C:\\Timer\\Sorvane.ini"},
      {L"D:\\", L"\\\\?\\D:\\"},
      {L"\\\\server\\share\\Sorvane.ini", L"\\\\?\\UNC\\server\\share\\Sorvane.ini"},
      {L"\\\\?\\C:\\Timer\\Sorvane.ini", L"\\\\?\\C:\\Timer\\Sorvane.ini"},
      {L"\\\\.\\pipe\\Sorvane", L"\\\\.\\pipe\\Sorvane"},
      {L"C:/Timer/Sorvane.ini", L"C:/Timer/Sorvane.ini"},
      {L"C:\\Timer/Sorvane.ini", L"C:\\Timer/Sorvane.ini"},
      {L"C:Sorvane.ini", L"C:Sorvane.ini"},
      {L"\\Timer\\Sorvane.ini", L"\\Timer\\Sorvane.ini"},
      {L"Timer\\Sorvane.ini", L"Timer\\Sorvane.ini"},
      {L"C:", L"C:"},
      {L"", L""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(SystemPath(c.path), c.expected) << c.path;
}

TEST(PathWin32, FolderOf_DropsTheLastNameAndKeepsARoot) {
  const PathCase cases[] = {
      {L"C:\\Timer\\Sorvane.exe", L"C:\\Timer"},
      {L"C:\\Sorvane.exe", L"C:\\"},
      {L"\\\\server\\share\\Sorvane.exe", L"\\\\server\\share"},
      {L"C:/Timer/Sorvane.exe", L"C:/Timer"},
      {L"Sorvane.exe", L""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(FolderOf(c.path), c.expected) << c.path;
}

// The program's own file, by the name the system gives it.
TEST(PathWin32, ExecutablePath_IsTheRunningProgramsFile) {
  const std::wstring path = ExecutablePath();
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), L".exe");
  EXPECT_NE(GetFileAttributesW(SystemPath(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace sorvane::win32
