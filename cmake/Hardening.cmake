# Debian's default hardening, as dpkg-buildflags gives it: a strong stack protector, format
# strings checked, fortified C library calls, read-only relocations, position-independent
# executables. The package and the default builds get it; sanitizer, fuzzing and benchmark
# builds keep their own flags (the sanitizers and libFuzzer bring their own checks, and the
# benchmarks measure the code as it was measured before).
#
# Immediate binding (-z now, in "hardening=+all") is left out on purpose: it resolves every
# symbol before main, at every start of these short-lived programs; the package overrides
# lintian's hardening-no-bindnow with that reason (packaging/lintian-overrides).
include(CheckPIESupported)

function(textshell_harden)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The fortified calls need an optimised build: without one glibc warns and checks nothing.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON PARENT_SCOPE)
endfunction()
