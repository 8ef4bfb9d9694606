// The program's terminate handler, in place of the library's verbose one.
#include <cstdlib>

// Every exception is caught where it would leave the program's code, so terminate means a
// broken promise of noexcept; the library's handler would only add a demangler to the program
// (about 45 KiB) to print a message no one sees in a GUI program.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
