# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-builds for arm64 (aarch64) with Debian's cross compiler
# (g++-aarch64-linux-gnu) against the arm64 libraries that tools/arm64/wurzel.sh
# unpacks into a folder, given as UMBRIX_ARM64_WURZEL. The programs and tests
# run under qemu-user with that folder as their root, so they find their
# libraries, their loader and Qt's plugins where an arm64 machine has them.
#   cmake -S . -B build-arm64 --toolchain tools/arm64/aarch64-linux-gnu.cmake \
#         -DUMBRIX_ARM64_WURZEL=$PWD/build-arm64/wurzel
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# try_compile reads this file again in a folder of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES UMBRIX_ARM64_WURZEL)
if(NOT IS_DIRECTORY "${UMBRIX_ARM64_WURZEL}/usr/lib/aarch64-linux-gnu")
    message(FATAL_ERROR "UMBRIX_ARM64_WURZEL must name the folder tools/arm64/wurzel.sh filled")
endif()
set(Umbrix_Arm64_Bibliotheken
    ${UMBRIX_ARM64_WURZEL}/usr/lib/aarch64-linux-gnu ${UMBRIX_ARM64_WURZEL}/lib/aarch64-linux-gnu)

# Headers and libraries come from the cross compiler's own C library and from
# the unpacked folder, programs (moc, pkg-config) from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu ${UMBRIX_ARM64_WURZEL})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the arm64 packages' files; the paths it gives are found
# under the roots above.
set(ENV{PKG_CONFIG_LIBDIR}
    "${UMBRIX_ARM64_WURZEL}/usr/lib/aarch64-linux-gnu/pkgconfig:${UMBRIX_ARM64_WURZEL}/usr/share/pkgconfig")
# Headers that differ by architecture (libjpeg-turbo's jconfig.h) lie in the
# multiarch folder, where the cross compiler does not look.
set(CMAKE_C_FLAGS_INIT "-isystem '${UMBRIX_ARM64_WURZEL}/usr/include/aarch64-linux-gnu'")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
# The libraries' own dependencies, which the linker follows but need not link.
list(JOIN Umbrix_Arm64_Bibliotheken ":" Umbrix_Arm64_Suchpfad)
# The flags are one string for the shell, so the path is quoted.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,'${Umbrix_Arm64_Suchpfad}'")

# Qt's build tools (moc) are this machine's, found through its CMake files.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# Qt, looking for its plugins beside its library, does not see through the
# emulator's root; it is told where they lie.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${UMBRIX_ARM64_WURZEL}
    -E QT_PLUGIN_PATH=${UMBRIX_ARM64_WURZEL}/usr/lib/aarch64-linux-gnu/qt6/plugins)
