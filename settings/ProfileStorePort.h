// The store behind the settings module: one INI value read or written, in narrow text.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace sorvane {

// What a store call throws when it gives up the user's settings file for the rest of the run (a
// file another program holds, one that cannot be read): the text of one warning, with the file's
// name. The call has done what it could; a read has copied the default.
class SettingsWarning : public std::exception {
 public:
  explicit SettingsWarning(std::wstring text) : text_(new const std::wstring(std::move(text))) {}
  const char* what() const noexcept override { return "The settings file was given up."; }
  const std::wstring& Text() const noexcept { return *text_; }

 private:
  // Shared, so that copying the exception never throws. Not made by make_shared: without RTTI,
  // its control block asks the library's shared_ptr support for its tag, which brings the
  // library's pool of locks for atomic shared_ptr operations into the Windows program (4 KB in
  // its sections).
  std::shared_ptr<const std::wstring> text_;
};

class IProfileStore {
 public:
  virtual ~IProfileStore() = default;
  // The store's narrow form of a wide text (Win32: the ANSI code page; Linux: UTF-8).
  // Characters the encoding cannot hold are replaced, never dropped silently into an error.
  virtual std::string ToNarrow(const std::wstring& text) = 0;
  // The wide form of narrow text; bytes that do not decode become U+FFFD.
  virtual std::wstring ToWide(const std::string& text) = 0;
  // Copies the value of `key` in `section` of `file` into `buffer`, cut to size - 1 units and
  // followed by a NUL, or `def` when the file, section or key is absent or unreadable. A file
  // that cannot be read (another program holding it past a short wait included) throws one
  // SettingsWarning, and is neither read nor written again in this run.
  virtual void GetString(const char* section, const char* key, const char* def, char* buffer,
                         std::uint32_t size, const char* file) = 0;
  // Leaves `file` holding `key` = `value` in `section`, every other line as it was. A file or
  // folder that cannot be written is left alone, and throws one SettingsWarning the first time
  // in the run; one held by another program past a short wait, or one that cannot be read,
  // throws one SettingsWarning, and later writes to it in this run give up at once.
  virtual void WriteString(const char* section, const char* key, const char* value,
                           const char* file) = 0;
};

}  // namespace sorvane
