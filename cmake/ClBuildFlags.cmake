# The flags of an optimised build, as Debian builds its own packages (dpkg-buildflags with every
# hardening feature: the stack protector, checked string and memory functions, read-only
# relocations bound at start, a position-independent program), and with the build's own folders
# left out of what it makes, so that two builds of the same sources give the same bytes.
# The sanitizer and fuzzer trees instrument the code their own way and take none of the hardening.
include(CheckCXXCompilerFlag)

if(NOT CL_TSAN AND NOT CL_ASAN AND NOT CL_FUZZ)
  set(cl_optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_definitions($<${cl_optimised}:_FORTIFY_SOURCE=2>)
  add_compile_options($<${cl_optimised}:-fstack-protector-strong> -Wformat
                      -Werror=format-security)
  # Probes of the stack's guard page on large frames, where the compiler has them. (Control flow
  # protection would be lost at the link: Debian 12's C start files are not marked for it.)
  check_cxx_compiler_flag(-fstack-clash-protection cl_has_stack_clash_protection)
  if(cl_has_stack_clash_protection)
    add_compile_options($<${cl_optimised}:-fstack-clash-protection>)
  endif()
  add_link_options($<${cl_optimised}:-Wl,-z,relro> $<${cl_optimised}:-Wl,-z,now>)
  # Qt's headers want -fPIC rather than -fPIE (its libraries are built to reduce relocations):
  # the objects are compiled as Qt asks, and the program is linked as a PIE all the same.
  add_link_options($<$<AND:${cl_optimised},$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>>:-pie>)
endif()

# The source and build folders' names leave the debug information, the compiler's file names and
# the build id with it: the last map given is tried first, so the build folder (often inside the
# sources) comes last.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
