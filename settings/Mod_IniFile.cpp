// The settings module: the path rule, and reads and writes that report their own failures.
#include "settings/Mod_IniFile.h"

#include <exception>
#include <new>

namespace Mod_IniFile {

std::wstring IniPath;

namespace {

Platform platform_;

constexpr std::size_t kReadBufferSize = 256;

// The program was started without a settings store.
struct NoStore : std::exception {
  const char* what() const noexcept override { return "No settings store is attached."; }
};

sorvane::IProfileStore& Store() {
  if (platform_.store == nullptr) throw NoStore();
  return *platform_.store;
}

std::wstring Describe(const std::exception& error) {
  const std::string what = error.what();
  // The description is ASCII or the store's narrow form; decode bytes one to one when the
  // store itself may be what failed. Each byte is taken unsigned: a plain char is signed on
  // both builds, and its widening would give a byte from 0x80 up as a negative value with
  // 32-bit wchar_t and as a halfwidth form (U+FF80 and up) with 16-bit wchar_t.
  std::wstring text;
  text.reserve(what.size());
  for (char c : what) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return text;
}

void Report(const std::wstring& description) {
  if (platform_.messageBox == nullptr) return;
  const std::wstring title = platform_.app != nullptr ? platform_.app->Title() : L"";
  platform_.messageBox->Show(description, sorvane::IMessageBox::kWarning, title);
}

// Runs one call of the store; a warning it gives is shown, and the operation goes on with what
// the call did.
template <typename Call>
void Warned(Call call) {
  try {
    call();
  } catch (const sorvane::SettingsWarning& warning) {
    Report(warning.Text());
  }
}

// Runs one settings operation; a failure is shown in a warning box and gives up the operation.
template <typename Operation>
bool Trapped(Operation operation) {
  try {
    operation();
    return true;
  } catch (const std::bad_alloc&) {
    Report(L"Out of memory.");
  } catch (const std::exception& error) {
    Report(Describe(error));
  } catch (...) {
    Report(L"Unknown error.");
  }
  return false;
}

}  // namespace

void Attach(const Platform& platform) { platform_ = platform; }

void InitIniPath() {
  const sorvane::IAppInfo& app = *platform_.app;
  const wchar_t separator = app.DirSeparator();
  IniPath = app.Path();
  if (IniPath.empty() || IniPath.back() != separator) IniPath += separator;
  IniPath += app.ExeName() + L".ini";
}

std::wstring ReadIni(std::wstring& Section, std::wstring& Key, std::wstring& Default,
                     std::wstring& FileName) {
  std::wstring result;
  Trapped([&] {
    if (FileName == L"") FileName = IniPath;
    sorvane::IProfileStore& store = Store();
    std::wstring buffer(kReadBufferSize, L'\0');
    std::string section = store.ToNarrow(Section);
    std::string key = store.ToNarrow(Key);
    std::string def = store.ToNarrow(Default);
    std::string narrowBuffer = store.ToNarrow(buffer);
    std::string file = store.ToNarrow(FileName);
    // The buffer is as long as the size passed, so a value comes back cut to 255 units.
    narrowBuffer.resize(kReadBufferSize, '\0');
    Warned([&] {
      store.GetString(section.c_str(), key.c_str(), def.c_str(), narrowBuffer.data(),
                      static_cast<std::uint32_t>(kReadBufferSize), file.c_str());
    });
    Section = store.ToWide(section);
    Key = store.ToWide(key);
    Default = store.ToWide(def);
    FileName = store.ToWide(file);
    buffer = store.ToWide(narrowBuffer);
    result = buffer.substr(0, buffer.find(L'\0'));
  });
  return result;
}

void WriteIni(std::wstring& Section, std::wstring& Key, std::wstring& Value,
              std::wstring& FileName) {
  Trapped([&] {
    if (FileName == L"") FileName = IniPath;
    sorvane::IProfileStore& store = Store();
    std::string section = store.ToNarrow(Section);
    std::string key = store.ToNarrow(Key);
    std::string value = store.ToNarrow(Value);
    std::string file = store.ToNarrow(FileName);
    Warned([&] { store.WriteString(section.c_str(), key.c_str(), value.c_str(), file.c_str()); });
    Section = store.ToWide(section);
    Key = store.ToWide(key);
    Value = store.ToWide(value);
    FileName = store.ToWide(file);
  });
}

}  // namespace Mod_IniFile
