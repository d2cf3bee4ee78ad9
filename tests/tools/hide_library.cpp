// Preloaded in front of a program, it refuses one library to dlopen, as a machine without that
// library installed would: the library named by HIDDEN_LIBRARY at build time.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  using Dlopen = void* (*)(const char*, int);
  static const auto real = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
  if (file != nullptr && std::strcmp(file, HIDDEN_LIBRARY) == 0) return nullptr;
  return real(file, mode);
}
