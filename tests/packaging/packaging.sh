#!/usr/bin/env bash
# The library as its users get it: installed into a scratch prefix, found
# through pkg-config and find_package, linked shared and static, taken in
# with add_subdirectory.
#
#   packaging.sh STEP SOURCE_DIR BUILD_DIR SCRATCH_DIR CC CXX
#
# STEP is install (run first: the other steps use its prefix), readme,
# static, find_package, add_subdirectory or man (the man pages, alone).  Each step works in a directory
# of its own below SCRATCH_DIR and exits non-zero with a message when
# something is wrong.
set -euo pipefail
step=$1 source=$2 build=$3 scratch=$4 cc=$5 cxx=$6
prefix=$scratch/prefix
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
unset PKG_CONFIG_LIBDIR

fail() { echo "packaging $step: $*" >&2; exit 1; }

# A fresh directory for the step.
work=$scratch/$step
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The example of the README's "A short example" section: the first ```c
# block after its heading.
readme_example() {
  awk '/^## A short example/ {in_section = 1}
       in_section && /^```c$/ {in_code = 1; next}
       in_code && /^```$/ {exit}
       in_code {print}' "$source/README.md"
}

# The library's movie: a valid SWF file, as the installed tulo-dump reads it.
check_movie() {
  [ -s "$1" ] || fail "$1 was not written"
  "$prefix/bin/tulo-dump" "$1" > /dev/null || fail "tulo-dump does not accept $1"
}

# Only the public header and the file it includes, below dir.
check_public_only() {
  local found
  found=$(cd "$1" && find . -type f | sort | tr '\n' ' ')
  [ "$found" = "./blocks/blocktypes.def ./libtulo.h " ] ||
    fail "$1 holds $found; programs should see only libtulo.h and blocks/blocktypes.def"
}

# Programs built against a static library carry no libtulo.so.
check_static() {
  if readelf -d "$1" | grep -q 'NEEDED.*libtulo'; then fail "$1 needs libtulo.so"; fi
}

check_shared() {
  readelf -d "$1" | grep -q 'NEEDED.*\[libtulo\.so\.0\]' || fail "$1 does not need libtulo.so.0"
}

case $step in
install)
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" > install.log || fail "cmake --install failed"
  for f in lib/libtulo.so lib/libtulo.so.0 lib/libtulo.a include/tulo/libtulo.h \
           include/tulo/blocks/blocktypes.def lib/pkgconfig/tulo.pc \
           lib/cmake/tulo/tuloConfig.cmake lib/cmake/tulo/tuloConfigVersion.cmake; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  check_public_only "$prefix/include/tulo"
  soname=$(readelf -d "$prefix/lib/libtulo.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = libtulo.so.0 ] || fail "the SONAME is '$soname', not libtulo.so.0"
  [ "$(readlink "$prefix/lib/libtulo.so.0")" = "libtulo.so.$(pkg-config --modversion tulo)" ] ||
    fail "libtulo.so.0 does not point at the library of version $(pkg-config --modversion tulo)"
  for dir in "$source"/tools/*/; do
    name=$(basename "$dir")
    [ -x "$prefix/bin/$name" ] || fail "the tool $name is not installed"
    [ -f "$prefix/share/man/man1/$name.1" ] || fail "the man page of $name is not installed"
    # Installed tools find the installed library, wherever the prefix is.
    "$prefix/bin/$name" --help > /dev/null || fail "the installed $name does not run"
  done
  ;;
readme)
  # The README's example, compiled with the README's compile line.
  readme_example > square.c
  [ -s square.c ] || fail "no example in the README"
  line=$(grep -m1 '^    cc square\.c ' "$source/README.md" | sed 's/^    //') ||
    fail "no 'cc square.c' compile line in the README"
  echo "$line"
  CC=$cc eval "${line/#cc /\"\$CC\" }" || fail "the README's compile line failed"
  LD_LIBRARY_PATH=$prefix/lib ./square || fail "the example failed"
  check_shared square
  check_movie square.swf
  ;;
static)
  # Static use through pkg-config: Libs.private brings what the archive
  # needs, and the program carries no shared library at all.
  readme_example > square.c
  "$cc" -static square.c $(pkg-config --cflags --libs --static tulo) -o square ||
    fail "the static link failed"
  readelf -d square 2>/dev/null | grep -q NEEDED && fail "the program needs shared libraries"
  ./square || fail "the example failed"
  check_movie square.swf
  ;;
find_package | add_subdirectory)
  cp "$source/tests/packaging/consumer/CMakeLists.txt" .
  readme_example > square.c
  args=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug)
  if [ "$step" = find_package ]; then
    args+=(-DCMAKE_PREFIX_PATH="$prefix")
  else
    args+=(-DTULO_SOURCE="$source")
  fi
  cmake -S . -B out "${args[@]}" > configure.log || { cat configure.log; fail "configuring failed"; }
  cmake --build out -j 2 > build.log || { tail -40 build.log; fail "building failed"; }
  while read -r dir; do
    [ -n "$dir" ] && check_public_only "$dir"
  done < out/include_dirs.txt
  [ -z "$(tr -d '\n' < out/shared_link_interface.txt)" ] ||
    fail "tulo::tulo passes on $(tr '\n' ' ' < out/shared_link_interface.txt)"
  check_shared out/square_shared
  check_static out/square_static
  for variant in shared static; do
    mkdir "$variant"
    (cd "$variant" && "../out/square_$variant") || fail "square_$variant failed"
    check_movie "$variant/square.swf"
  done
  cmp shared/square.swf static/square.swf || fail "the two programs wrote different files"
  ;;
man)
  # A page for every tool, each one that groff formats without a warning.
  for dir in "$source"/tools/*/; do
    name=$(basename "$dir")
    page=$source/man/$name.1
    [ -f "$page" ] || fail "$name has no man page (man/$name.1)"
    warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff fails on $page"
    [ -z "$warnings" ] || fail "groff on $page: $warnings"
  done
  ;;
*)
  fail "unknown step"
  ;;
esac
echo "packaging $step: ok"
