# The player's libraries cross-built for 64-bit Windows from Debian's source packages, in the
# order they need each other. Sourced by scripts/build-windows, which sets $prefix (where they
# are installed), $work (where the sources are unpacked), $jobs and the cross-build variables.
#
# Each recipe runs in the unpacked source folder of its package.

libraries=(zlib libpng1.6 pixman freetype harfbuzz cairo libwebp libogg libvorbis flac opus
  libsndfile libzip libsdl2 nlohmann-json3 aubio)

cmake_cross() {
  cmake -S "${1:-.}" -B _build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=ON "${@:2}"
  cmake --build _build -j "$jobs"
  cmake --install _build
}

meson_cross() {
  meson setup _build --cross-file "$cross_file" --prefix="$prefix" --libdir=lib --buildtype=release \
    --default-library=shared --wrap-mode=nodownload "$@"
  ninja -C _build -j "$jobs"
  ninja -C _build install
}

configure_cross() {
  ./configure --host=x86_64-w64-mingw32 --prefix="$prefix" --enable-shared --disable-static "$@"
  make -j "$jobs"
  make install
}

# The .def files of the Xiph libraries name a DLL in their LIBRARY line that is not the one
# libtool makes (or do not parse): the import library would then point at a missing DLL.
drop_def_library_lines() {
  sed -i '/^LIBRARY/d' "$@"
}

build_zlib() {
  # Debian's tarball leaves out win32/, whose resource script the CMake build compiles.
  mkdir -p win32
  [ -f win32/zlib1.rc ] || printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' >win32/zlib1.rc
  cmake_cross . -DSKIP_INSTALL_FILES=OFF -DINSTALL_PKGCONFIG_DIR="$prefix/lib/pkgconfig"
  # zlib.pc says -lz; the CMake build names its import library libzlib.dll.a.
  cp "$prefix/lib/libzlib.dll.a" "$prefix/lib/libz.dll.a"
  rm -f "$prefix/lib/libzlibstatic.a"
}

build_libpng1.6() {
  cmake_cross . -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
}

build_pixman() {
  meson_cross -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled
}

build_freetype() {
  meson_cross -Dharfbuzz=disabled -Dbrotli=disabled -Dbzip2=disabled -Dpng=enabled -Dzlib=system
}

build_harfbuzz() {
  meson_cross -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dicu=disabled \
    -Dgraphite2=disabled -Dchafa=disabled -Dtests=disabled -Ddocs=disabled -Dintrospection=disabled \
    -Dbenchmark=disabled
}

build_cairo() {
  # Debian's build-system patches would need the autotools run again, and the one that
  # exports symbols by pattern fights cairo's own .def file on Windows: take them out and
  # keep the fixes to the code. Equal times keep make from re-running automake.
  for p in 03_export-symbols 02_am-maintainer-mode 01_build_perf_utils; do
    patch -R -p1 -s <"debian/patches/$p.patch"
  done
  find . -exec touch -h -d '2020-01-01 00:00' {} +
  # Its warning flags turn on _FORTIFY_SOURCE, whose checked calls MinGW does not link.
  sed -i 's/ -Wp,-D_FORTIFY_SOURCE=2//' configure
  configure_cross --enable-win32 --enable-win32-font --enable-ft --disable-fc --disable-xlib \
    --disable-xcb --disable-gobject --disable-trace --disable-interpreter --disable-script \
    --disable-ps --disable-pdf --disable-svg --enable-png --disable-gtk-doc \
    --disable-full-testing --disable-valgrind
}

build_libwebp() {
  configure_cross --disable-gif --disable-jpeg --disable-tiff --disable-png --disable-wic --disable-gl \
    --disable-sdl --enable-libwebpdemux --enable-libwebpmux
}

build_libogg() {
  drop_def_library_lines win32/*.def
  configure_cross
}

build_libvorbis() {
  drop_def_library_lines win32/*.def
  configure_cross --with-ogg="$prefix" --disable-docs --disable-examples --disable-oggtest
}

build_flac() {
  cmake_cross . -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DWITH_OGG=ON -DWITH_FORTIFY_SOURCE=OFF \
    -DWITH_STACK_PROTECTOR=OFF
}

build_opus() {
  # The tarball's CMake files are incomplete; its configure turns on _FORTIFY_SOURCE.
  sed -i 's/-D_FORTIFY_SOURCE=2//g' configure
  configure_cross --disable-doc --disable-extra-programs --disable-stack-protector
}

build_libsndfile() {
  cmake_cross . -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=ON
}

build_libzip() {
  cmake_cross . -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF -DZLIB_ROOT="$prefix"
}

build_libsdl2() {
  cmake_cross . -DSDL_TEST=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON
}

build_nlohmann-json3() {
  cmake_cross . -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_aubio() {
  # The archive lacks aubio's Debian part too: the orig tarball, with its own waf, which
  # reads its scripts in a mode ('rU') that Python 3.11 no longer takes.
  sed -i "s/'rU'/'r'/g" waflib/Context.py waflib/ConfigSet.py
  # The library alone, with its own FFT: the player hands it samples from SDL's capture, so
  # neither aubio's file reading and writing (whose strerror_r MinGW lacks) nor its tools.
  local only=(--disable-tests --disable-examples --disable-docs)
  python3 ./waf configure --prefix="$prefix" --libdir="$prefix/lib" --with-target-platform=win64 \
    --disable-fftw3f --disable-fftw3 --disable-intelipp --disable-jack --disable-sndfile \
    --disable-avcodec --disable-samplerate --disable-wavread --disable-wavwrite "${only[@]}"
  python3 ./waf build -j "$jobs" "${only[@]}"
  python3 ./waf install "${only[@]}"
  # Beside the other DLLs, and linked through its import library, never the static one.
  mkdir -p "$prefix/bin"
  mv "$prefix/lib/libaubio-5.dll" "$prefix/bin/"
  rm -f "$prefix/lib/libaubio.a"
}
