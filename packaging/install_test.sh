#!/usr/bin/env bash
# install_test.sh BUILD BINDIR MANDIR SEAMTARVO MAKESAMPLES EXAMPLES PROGRAM...:
# installs the build into a scratch DESTDIR and checks what a user gets there:
# exactly the programs in BINDIR, a compressed man page for each in MANDIR/man1
# (MANDIR "-" when the build has no man pages) and a bash completion, the
# desktop's files, no fault seam in any of them (the installed
# tarvo ignores TARVO_FAULT where the tests' copy, SEAMTARVO, obeys it), the
# library (the example program of EXAMPLES built against it with its CMake
# package and with pkg-config; EXAMPLES "-" for a sanitized build), and
# tarvo's usage.
set -uo pipefail
build=$1
bindir=$2
mandir=$3
seamtarvo=$4
makesamples=$5
examples=$6
shift 6
programs=("$@")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

if ! DESTDIR="$stage/root" cmake --install "$build" >"$stage/install.log" 2>&1; then
  cat "$stage/install.log"
  exit 1
fi
bin=$stage/root$bindir

expected=$(printf '%s\n' "${programs[@]}" | sort)
found=$(ls "$bin" | sort)
[ "$found" = "$expected" ] || fail "$bindir holds: $(echo $found), expected: $(echo $expected)"
for program in "${programs[@]}"; do
  [ -x "$bin/$program" ] || fail "$program is not installed as a program"
  if grep -q TARVO_FAULT "$bin/$program"; then fail "$program has the fault seam"; fi
  if [ "$mandir" != - ]; then
    page=$stage/root$mandir/man1/$program.1.gz
    if [ -f "$page" ]; then
      gzip -t "$page" || fail "$page is not compressed with gzip"
      MANWIDTH=80 man -l -P cat "$page" 2>&1 | grep -q "^NAME" || fail "man -l does not show $page"
    else
      fail "no man page $mandir/man1/$program.1.gz"
    fi
  fi
  completion=$(find "$stage/root" -path "*/share/bash-completion/completions/$program")
  if [ -z "$completion" ]; then
    fail "no bash completion of $program"
  else
    bash -c "source '$completion' && complete -p $program" >/dev/null || fail "$completion completes no $program"
  fi
done
share=$(cd "$bin/../share" && pwd)
for file in mime/packages/tarvo.xml tarvo/magic thumbnailers/tarvo.thumbnailer; do
  [ -f "$share/$file" ] || fail "no share/$file"
done
# The thumbnailer's entry names the installed script, which names the
# installed tarvosvg (both under the build's prefix).
exec=$(sed -n 's/^Exec=\([^ ]*\) .*/\1/p' "$share/thumbnailers/tarvo.thumbnailer")
[ -x "$stage/root$exec" ] || fail "the thumbnailer's $exec is not installed"
grep -q "^tarvosvg=$bindir/tarvosvg\$" "$stage/root$exec" || fail "the thumbnailer does not run $bindir/tarvosvg"

# A failed write, asked for through TARVO_FAULT, happens in the tests' copy of
# tarvo only; the installed one translates as without it.
mkdir "$stage/files"
cd "$stage/files" || exit 1
"$makesamples" .
"$bin/tarvo" sample.2d plain.twg /t >/dev/null
TARVO_FAULT=write:1:28 TARVO_FAULT_COUNT=1 "$bin/tarvo" sample.2d installed.twg /t >/dev/null 2>"$stage/err"
status=$?
[ "$status" -eq 0 ] || fail "installed tarvo under TARVO_FAULT: exit status $status"
cmp -s plain.twg installed.twg || fail "installed tarvo under TARVO_FAULT wrote another text"
[ ! -s "$stage/err" ] || fail "installed tarvo reported counts: $(cat "$stage/err")"
TARVO_FAULT=write:1:28 "$seamtarvo" sample.2d seam.twg /t >/dev/null
status=$?
[ "$status" -eq 255 ] || fail "the tests' tarvo under TARVO_FAULT: exit status $status, expected 255"
[ ! -e seam.twg ] || fail "the tests' tarvo under TARVO_FAULT left seam.twg"

# A program built against the installed library, found by its CMake package
# and by pkg-config, translates as tarvo does.
prefix=$(cd "$bin/.." && pwd)
if [ "$examples" != - ]; then
  cmake -S "$examples" -B "$stage/example" -DCMAKE_PREFIX_PATH="$prefix" >"$stage/example.log" 2>&1 &&
    cmake --build "$stage/example" >>"$stage/example.log" 2>&1 ||
    fail "the example does not build against the installed library: $(tail -5 "$stage/example.log")"
  libdir=$(dirname "$(find "$prefix" -name 'libtarvo.so.*' | head -1)")
  LD_LIBRARY_PATH=$libdir "$stage/example/translate_example" drawing-to-text sample.2d example.twg >/dev/null ||
    fail "the example built against the installed library failed"
  cmp -s plain.twg example.twg || fail "the example wrote another text than tarvo"
  # A compiler whose own default is below C++17 shows that the language
  # level the header needs comes with the package: the header does not build
  # at that default, and does with the flags of the CMake target and of the
  # .pc file.
  cxx14=$stage/c++14
  printf '#!/bin/sh\nexec c++ -std=c++14 "$@"\n' >"$cxx14"
  chmod +x "$cxx14"
  if "$cxx14" -fsyntax-only -I"$prefix/include" "$examples/translate.cc" 2>/dev/null; then
    fail "the example builds at C++14: the language level is not shown by this test"
  fi
  mkdir "$stage/consumer"
  # A user's project that asks for no language level of its own.
  printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(consumer LANGUAGES CXX)' \
    'find_package(tarvo 1 REQUIRED)' "add_executable(consumer $examples/translate.cc)" \
    'target_link_libraries(consumer PRIVATE tarvo::tarvo)' >"$stage/consumer/CMakeLists.txt"
  cmake -S "$stage/consumer" -B "$stage/consumer/build" -DCMAKE_CXX_COMPILER="$cxx14" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$stage/consumer.log" 2>&1 &&
    cmake --build "$stage/consumer/build" >>"$stage/consumer.log" 2>&1 ||
    fail "a C++14 compiler does not build the example with the CMake package: $(tail -5 "$stage/consumer.log")"
  pc=$(find "$prefix" -name tarvo.pc | head -1)
  if command -v pkg-config >/dev/null && [ -n "$pc" ]; then
    grep -q '^includedir=${prefix}/' "$pc" || fail "tarvo.pc gives includedir as: $(grep '^includedir=' "$pc")"
    # The file names its prefix from where it stands: no sysroot is needed.
    flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs tarvo)
    # shellcheck disable=SC2086
    "$cxx14" "$examples/translate.cc" $flags -o "$stage/pkgexample" ||
      fail "a C++14 compiler does not build the example with pkg-config's flags: $flags"
    LD_LIBRARY_PATH=$libdir "$stage/pkgexample" drawing-to-text sample.2d pkg.twg >/dev/null &&
      cmp -s plain.twg pkg.twg || fail "the example built with pkg-config's flags wrote another text than tarvo"
  fi
fi

usage=$("$bin/tarvo" /?)
status=$?
[ "$status" -eq 255 ] || fail "installed tarvo /?: exit status $status"
[[ $usage == *"Options:"* ]] || fail "installed tarvo /? shows no options"

exit "$failed"
