# Cross build for arm64 with Debian's g++-aarch64-linux-gnu, against the arm64 libraries that
# Debian installs beside the native ones (libjpeg62-turbo-dev:arm64, libgtest-dev:arm64).
# The programs run under qemu-user with the arm64 C library of Debian's multiarch libc6:arm64
# (its loader is /lib/ld-linux-aarch64.so.1) and the cross toolchain's libstdc++. No -L prefix:
# qemu-user would then take every absolute path, "/" included, inside the prefix first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The arm64 headers of those libraries (jconfig.h) sit in the multiarch include directory, which
# the cross compiler does not search; searched last, it cannot shadow the compiler's own.
set(CMAKE_CXX_FLAGS_INIT "-idirafter /usr/include/aarch64-linux-gnu")
set(CMAKE_C_FLAGS_INIT "-idirafter /usr/include/aarch64-linux-gnu")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
