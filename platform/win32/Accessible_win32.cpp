// The timer window for screen readers on Win32: the rows' IAccessible and the window's events.
#include "platform/win32/Accessible_win32.h"

#include <oleacc.h>

#include <new>
#include <string>

namespace sorvane::win32 {
namespace {

constexpr int kSelf = -1;   // the list itself
constexpr int kNoRow = -2;  // no child of the list

// The object id of the notice of a row at zero, one of the notice window's own: positive, beside
// the system's negative ones.
constexpr LONG kNoticeObject = 1;

// The notice's window: never shown, never activated, and topmost, since NVDA takes events only
// from the foreground window and the windows below it and from topmost windows. The notice is
// answered there only; the main window's requests are for the list. Owned by nothing: an owner
// and its owned windows go topmost and back together, which would tie it to the in-front switch
// (and under Wine keeps the owner from becoming topmost at all).
constexpr wchar_t kNoticeClass[] = L"SorvaneNotice";
constexpr DWORD kNoticeExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

LRESULT CALLBACK NoticeProcedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept {
  if (message == WM_GETOBJECT) {
    LRESULT result = 0;
    auto* const owner =
        reinterpret_cast<AccessibleWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner != nullptr && owner->GetObject(window, w, l, result)) return result;
  }
  return DefWindowProcW(window, message, w, l);
}

LONG ChildId(int row) { return static_cast<LONG>(row + 1); }

// What VariantInit does, without an import and its call at every answer: nothing in it yet.
void SetEmpty(VARIANT* out) { out->vt = VT_EMPTY; }

void SetLong(VARIANT& out, LONG value) {
  out.vt = VT_I4;
  out.lVal = value;
}

HRESULT SetText(const std::wstring& text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

template <typename Interface>
ULONG ReleaseInterface(Interface* object) {
  return object->Release();
}
using StandardObject = UniqueHandle<IAccessible*, &ReleaseInterface<IAccessible>>;

}  // namespace

// The client area as a list of the rows, each a simple child without an object of its own.
// What belongs to the client area as a whole (its parent, place, name, state and neighbours)
// comes from the system's own object for it. The same class answers for the notice of a row at
// zero (`notice` set): an alert without children, named by the row and its zero, over the
// client area of its own hidden window. Once the window has gone every call fails as a
// disconnected object's does, however long a client keeps its reference. COM calls it on the
// window's thread only (the window's apartment).
class RowsObject final : public IAccessible {
 public:
  RowsObject(HWND window, const AccessibleRows& rows, const Canvas& canvas, IAccessible* standard,
             const std::wstring* notice)
      : window_(window), rows_(&rows), canvas_(&canvas), notice_(notice), standard_(standard) {}
  RowsObject(const RowsObject&) = delete;
  RowsObject& operator=(const RowsObject&) = delete;

  void Disconnect() {
    rows_ = nullptr;
    canvas_ = nullptr;
    standard_.Reset();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // No type information: clients call the interface itself.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (!Connected()) return RPC_E_DISCONNECTED;
    return standard_.Get()->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (!Connected()) return RPC_E_DISCONNECTED;
    *count = notice_ != nullptr ? 0 : layout::kRows;
    return S_OK;
  }
  // The rows are simple children: the list answers for them.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!Connected()) return RPC_E_DISCONNECTED;
    return RowOf(child) >= 0 ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return RowText(
        child, name, [this](int row) { return rows_->SpokenName(row); },
        [this](VARIANT self, BSTR* out) {
          return notice_ != nullptr ? SetText(*notice_, out)
                                    : standard_.Get()->get_accName(self, out);
        });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return RowText(
        child, value, [this](int row) { return rows_->Value(row); }, NoText);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Unsupported(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    SetEmpty(role);
    if (!Connected()) return RPC_E_DISCONNECTED;
    const int row = RowOf(child);
    if (row == kNoRow) return E_INVALIDARG;
    SetLong(*role, row != kSelf         ? ROLE_SYSTEM_LISTITEM
                   : notice_ != nullptr ? ROLE_SYSTEM_ALERT
                                        : ROLE_SYSTEM_LIST);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    SetEmpty(state);
    if (!Connected()) return RPC_E_DISCONNECTED;
    const int row = RowOf(child);
    if (row == kNoRow) return E_INVALIDARG;
    if (row == kSelf && notice_ != nullptr) {
      SetLong(*state, STATE_SYSTEM_READONLY);
      return S_OK;
    }
    if (row == kSelf) return standard_.Get()->get_accState(child, state);
    SetLong(*state, StateOf(row));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Unsupported(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return Connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return RowText(
        child, shortcut, [this](int row) { return rows_->Shortcut(row); }, NoText);
  }
  // The row last restarted holds the focus while the window has it.
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    SetEmpty(focus);
    if (!Connected()) return RPC_E_DISCONNECTED;
    if (GetFocus() != window_ || notice_ != nullptr) return S_FALSE;
    const int row = rows_->Current();
    SetLong(*focus, row >= 0 ? ChildId(row) : CHILDID_SELF);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    SetEmpty(selection);
    return Connected() ? S_FALSE : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Unsupported(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override {
    return Connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
  }
  // Screen pixels of the window's monitor, where the window draws the row.
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
      return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!Connected()) return RPC_E_DISCONNECTED;
    const int row = RowOf(child);
    if (row == kNoRow) return E_INVALIDARG;
    if (row == kSelf) return standard_.Get()->accLocation(left, top, width, height, child);
    const layout::LabelRect r = rows_->Bounds(row, canvas_->Dpi());
    const POINT origin = ClientOrigin();
    *left = origin.x + r.x;
    *top = origin.y + r.y;
    *width = r.width;
    *height = r.height;
    return S_OK;
  }
  // From the list to its first or last row, from a row to the one above or below it; the
  // list's own neighbours are the system's to tell.
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    SetEmpty(end);
    if (!Connected()) return RPC_E_DISCONNECTED;
    const int row = RowOf(start);
    if (row == kNoRow) return E_INVALIDARG;
    int to = kNoRow;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        if (row != kSelf || notice_ != nullptr) return E_INVALIDARG;
        to = direction == NAVDIR_FIRSTCHILD ? 0 : layout::kRows - 1;
        break;
      case NAVDIR_NEXT:
      case NAVDIR_DOWN:
      case NAVDIR_PREVIOUS:
      case NAVDIR_UP:
      case NAVDIR_LEFT:
      case NAVDIR_RIGHT:
        if (row == kSelf) return standard_.Get()->accNavigate(direction, start, end);
        if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) to = row + 1;
        if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) to = row - 1;
        break;
      default:
        return E_INVALIDARG;
    }
    if (to < 0 || to >= layout::kRows) return S_FALSE;
    SetLong(*end, ChildId(to));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    SetEmpty(hit);
    if (!Connected()) return RPC_E_DISCONNECTED;
    // The client area's origin on the screen, from the origin as accLocation finds it (the
    // window is never mirrored): one call of the system's for both.
    const POINT origin = ClientOrigin();
    const POINT point{x - origin.x, y - origin.y};
    RECT client{};
    (void)GetClientRect(window_, &client);
    if (point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom)
      return standard_.Get()->accHitTest(x, y, hit);
    const int row = notice_ != nullptr ? -1 : rows_->RowAt(point.x, point.y, canvas_->Dpi());
    SetLong(*hit, row >= 0 ? ChildId(row) : CHILDID_SELF);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override {
    return Connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~RowsObject() = default;

  bool Connected() const { return rows_ != nullptr; }

  // The client area's top left corner in screen pixels.
  POINT ClientOrigin() const {
    POINT origin{0, 0};
    (void)ClientToScreen(window_, &origin);
    return origin;
  }

  // The row a child id names (1..12), kSelf for the object itself, kNoRow for anything else.
  int RowOf(const VARIANT& child) const {
    if (child.vt != VT_I4) return kNoRow;
    if (child.lVal == CHILDID_SELF) return kSelf;
    if (notice_ == nullptr && child.lVal >= 1 && child.lVal <= layout::kRows)
      return static_cast<int>(child.lVal) - 1;
    return kNoRow;
  }

  static HRESULT NoText(VARIANT, BSTR*) { return DISP_E_MEMBERNOTFOUND; }

  // A text of a row, or of the list itself as `self` gives it.
  template <typename OfRow, typename OfSelf>
  HRESULT RowText(VARIANT child, BSTR* out, OfRow ofRow, OfSelf self) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Connected()) return RPC_E_DISCONNECTED;
    const int row = RowOf(child);
    if (row == kNoRow) return E_INVALIDARG;
    if (row == kSelf) return self(child, out);
    // A COM call is a C boundary: a text that cannot be made is reported, not thrown.
    try {
      return SetText(ofRow(row), out);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT Unsupported(VARIANT child, BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Connected()) return RPC_E_DISCONNECTED;
    return RowOf(child) == kNoRow ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
  }

  // Every row can take the focus. One that counts changes every second (animated); one that
  // has run down to zero has been through (traversed), which tells it from one never started,
  // both showing 0.
  LONG StateOf(int row) const {
    LONG state = STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == window_ && rows_->Current() == row) state |= STATE_SYSTEM_FOCUSED;
    switch (rows_->State(row)) {
      case RowState::Running:
        state |= STATE_SYSTEM_ANIMATED;
        break;
      case RowState::Finished:
        state |= STATE_SYSTEM_TRAVERSED;
        break;
      case RowState::NotStarted:
        break;
    }
    return state;
  }

  LONG references_ = 1;
  HWND window_;
  const AccessibleRows* rows_;
  const Canvas* canvas_;
  const std::wstring* notice_;  // the notice's text; null for the list
  StandardObject standard_;
};

void ReleaseRowsObject(RowsObject* object) { (void)object->Release(); }

namespace {

// The rows are named in the user's language for the system's texts, which screen readers speak
// theirs in: Japanese where it is, else English. Japanese has the one sublanguage. The call is
// looked up in kernel32, which every process has loaded, rather than imported: an import's
// table entries would take the Windows build past a section step.
SpokenLanguage UserLanguage() {
  using GetUserDefaultUILanguageFunction = LANGID(WINAPI*)();
  const auto getLanguage =
      reinterpret_cast<GetUserDefaultUILanguageFunction>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleW(L"kernel32"), "GetUserDefaultUILanguage")));
  return getLanguage != nullptr &&
                 getLanguage() == MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)
             ? SpokenLanguage::Japanese
             : SpokenLanguage::English;
}

}  // namespace

AccessibleWindow::AccessibleWindow(HWND window, const Form1Controls& controls, const Canvas& canvas)
    : window_(window), rows_(controls, UserLanguage()), canvas_(canvas) {
  rows_.SetListener(this);
}

AccessibleWindow::~AccessibleWindow() {
  Disconnect();
  if (comEntered_) CoUninitialize();
}

bool AccessibleWindow::GetObject(HWND asked, WPARAM w, LPARAM l, LRESULT& result) {
  // The object id travels as a 32-bit value, sign-extended or not.
  const LONG id = static_cast<LONG>(static_cast<DWORD>(l));
  const bool notice = asked != window_;
  if (id != (notice ? kNoticeObject : OBJID_CLIENT) || window_ == nullptr) return false;
  RowsObjectReference& object = notice ? notice_ : object_;
  if (!object) {
    // COM only once a client asks: a program that nobody reads never enters it.
    if (!comEntered_) {
      const HRESULT entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      if (SUCCEEDED(entered)) {
        comEntered_ = true;
      } else if (entered != RPC_E_CHANGED_MODE) {
        return false;
      }
    }
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(asked, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&standard))) ||
        standard == nullptr)
      return false;
    object.Reset(new (std::nothrow)
                     RowsObject(asked, rows_, canvas_, standard, notice ? &noticeText_ : nullptr));
    if (!object) {
      (void)standard->Release();
      return false;
    }
  }
  result = LresultFromObject(IID_IAccessible, w, object.Get());
  return true;
}

void AccessibleWindow::Disconnect() {
  window_ = nullptr;
  for (RowsObjectReference* object : {&object_, &notice_}) {
    if (!*object) continue;
    object->Get()->Disconnect();
    // Clients in other processes hold the object through COM's stubs, which go now.
    (void)CoDisconnectObject(object->Get(), 0);
    object->Reset();
  }
  if (noticeWindow_ != nullptr) (void)DestroyWindow(noticeWindow_);
  noticeWindow_ = nullptr;
}

// A row restarted in the window that has the keyboard focus takes the focus among the rows, so
// that a screen reader reads it out whole (name, value and state); once it has it, a restart
// changes its value. Screen readers read a change of value aloud for the row with the focus.
void AccessibleWindow::RowRestarted(int row) {
  if (window_ != nullptr && GetFocus() == window_ && focusTold_ != row) {
    focusTold_ = row;
    Notify(EVENT_OBJECT_FOCUS, row);
    return;
  }
  Notify(EVENT_OBJECT_VALUECHANGE, row);
}

// A row at zero changes its value, for a reader that follows the row, and raises an alert on the
// notice, named by the row and its zero ("F3, 30 seconds, 0", "F3、30秒、0"): screen readers speak
// an alert once, wherever the focus is, and move nobody's focus. The notice keeps the last zero's
// text for a reader that asks late. Its window comes at the first zero; without it there is no
// alert.
void AccessibleWindow::RowFinished(int row) {
  Notify(EVENT_OBJECT_VALUECHANGE, row);
  if (window_ == nullptr) return;
  noticeText_ = rows_.SpokenNameAndValue(row);
  if (noticeWindow_ == nullptr) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = NoticeProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kNoticeClass;
    // Registered at the first zero; a later try, after a window that could not be made, finds
    // the class there.
    (void)RegisterClassExW(&windowClass);
    noticeWindow_ = CreateWindowExW(kNoticeExStyle, kNoticeClass, nullptr, WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, instance, nullptr);
    if (noticeWindow_ == nullptr) return;
    (void)SetWindowLongPtrW(noticeWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  NotifyWinEvent(EVENT_SYSTEM_ALERT, noticeWindow_, kNoticeObject, CHILDID_SELF);
}

// As a list control does, the window tells of its focused row once it has the focus again.
void AccessibleWindow::FocusChanged(bool gained) {
  focusTold_ = -1;
  if (!gained || rows_.Current() < 0) return;
  focusTold_ = rows_.Current();
  Notify(EVENT_OBJECT_FOCUS, focusTold_);
}

void AccessibleWindow::Notify(DWORD event, int row) const {
  if (window_ != nullptr) NotifyWinEvent(event, window_, OBJID_CLIENT, ChildId(row));
}

}  // namespace sorvane::win32
