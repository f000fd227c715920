#!/usr/bin/env bash
# Installing and packaging, checked from the outside as a user or another project meets them.
# CTest runs one step per test; the steps that install or package set up what the others read.
#   check_install.sh install   BUILD PREFIX           cmake --install into PREFIX; the files are the listed ones
#   check_install.sh desktop   PREFIX                 the desktop entry validates and names what is installed
#   check_install.sh starts    PREFIX                 the installed program shows its window under Xvfb
#   check_install.sh consumer  PREFIX WORK            another project builds against PREFIX, loads a file
#                                                     and builds menus from it
#   check_install.sh components PREFIX WORK           find_package names a component the package lacks
#   check_install.sh package   BUILD OUT              CPack makes the two .deb files
#   check_install.sh debs      OUT                    their metadata and contents are right
#   check_install.sh lintian   OUT                    lintian finds no error in them
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmake=${CMAKE_COMMAND:-cmake}
cpack=${CPACK_COMMAND:-cpack}
cxx=${CXX_COMPILER:-c++}

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (bash tools/deps.sh test installs it)"; }

# The patterns of list files, without comments and blank lines.
patterns() { cat "$@" | grep -v -e '^#' -e '^$'; }

# Every file of the stdin list matches one of the patterns $1, and every pattern matches a file.
same_files() {
  local wanted=$1 what=$2 files pattern f matched
  files=$(sort)
  while IFS= read -r f; do
    matched=
    while IFS= read -r pattern; do
      # shellcheck disable=SC2053 # the pattern is meant to glob
      [[ $f == $pattern ]] && { matched=1; break; }
    done <<<"$wanted"
    [ -n "$matched" ] || fail "$what holds $f, which is not listed"
  done <<<"$files"
  while IFS= read -r pattern; do
    matched=
    while IFS= read -r f; do
      # shellcheck disable=SC2053
      [[ $f == $pattern ]] && { matched=1; break; }
    done <<<"$files"
    [ -n "$matched" ] || fail "$what lacks $pattern"
  done <<<"$wanted"
}

step_install() {
  local build=$1 prefix=$2
  rm -rf "$prefix"
  "$cmake" --install "$build" --prefix "$prefix" >/dev/null
  local kind text
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||') |
    same_files "$(patterns "$here/runtime.files" "$here/development.files")" "the prefix"
  for program in ostrel-demo ostrel-preview ostrel-check; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
  done
  for size in 16 24 32 48 64 128 256; do
    kind=$(file "$prefix/share/icons/hicolor/${size}x${size}/apps/ostrel-demo.png")
    [[ $kind == *"PNG image data, $size x $size"* ]] || fail "the ${size}x${size} icon is no $size-pixel PNG"
  done
  for page in ostrel-demo ostrel-check ostrel-preview; do
    text=$(zcat "$prefix/share/man/man1/$page.1.gz")
    grep -q "^\.TH ${page^^} 1" <<<"$text" || fail "the manual page of $page does not read as one"
  done
  # The installed checker reads the installed examples (tour.dat warns of its unknown function).
  local report status=0
  report=$("$prefix/bin/ostrel-check" "$prefix/share/doc/ostrel-demo/examples/tour.dat") || status=$?
  [ "$status" -le 1 ] && grep -q '^item 0 ' <<<"$report" ||
    fail "the installed ostrel-check does not read the installed tour.dat (status $status)"
  echo "installed into $prefix"
}

step_desktop() {
  local prefix=$1 entry=$1/share/applications/ostrel-demo.desktop
  need desktop-file-validate
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  local exec icon
  exec=$(sed -n 's/^Exec=//p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$prefix/bin/${exec%% *}" ] || fail "Exec=$exec is not an installed program"
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon=$icon is not an installed icon"
  echo "the desktop entry validates: Exec=$exec Icon=$icon"
}

step_starts() {
  local prefix=$1
  need Xvfb
  need xwininfo
  local display
  # Not local: the exit trap reads them after the function has returned.
  scratch=$(mktemp -d)
  # The server picks a free display itself and names it once it is ready (-displayfd): a display
  # number guessed from lock files would race with other X servers started meanwhile.
  mkfifo "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>"$scratch/xvfb.log" &
  xvfb=$!
  # On exit, not return: fail exits, and a server left behind would hold CTest's output open.
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
  read -r -t 60 display <"$scratch/display" || true
  [ -n "$display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
  mkdir "$scratch/runtime"
  # The program on a real (virtual) X display, not the offscreen platform the tests use.
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$display" XDG_RUNTIME_DIR="$scratch/runtime" bash -c '
    "$1" 2>/dev/null & pid=$!
    # Polled: nothing tells a shell when a window is mapped.
    for _ in $(seq 300); do
      info=$(xwininfo -name OstrelDemo 2>/dev/null || true)
      if [[ $info == *"Map State: IsViewable"* ]]; then
        geometry=$(sed -n "s/^ *-geometry //p" <<<"$info")
        kill "$pid"; wait "$pid" 2>/dev/null
        echo "the window \"OstrelDemo\" is shown at $geometry"
        exit 0
      fi
      kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended without a window" >&2; exit 1; }
      sleep 0.2
    done
    kill "$pid"; echo "FAIL: no window \"OstrelDemo\" within a minute" >&2; exit 1
  ' starts "$prefix/bin/ostrel-demo"
}

step_consumer() {
  local prefix=$1 work=$2 header
  rm -rf "$work" "$work.headers"
  # Each installed header compiles alone from the installed include folder: none needs a header
  # the package does not hold.
  mkdir -p "$work.headers"
  while IFS= read -r header; do
    printf '#include "%s"\n' "$header" >"$work.headers/one.cpp"
    "$cxx" -std=c++20 -fsyntax-only -I "$prefix/include/ostrel" "$work.headers/one.cpp" ||
      fail "the installed $header does not compile on its own"
  done < <(cd "$prefix/include/ostrel" && find . -name '*.h' | sed 's|^\./||' | sort)
  "$cmake" -S "$here/consumer" -B "$work" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    >"$work.log" 2>&1 || { cat "$work.log"; fail "the consumer project does not configure against $prefix"; }
  grep -q "OstrelMenu_DIR:PATH=$prefix/" "$work/CMakeCache.txt" || fail "find_package found OstrelMenu elsewhere than $prefix"
  "$cmake" --build "$work" >>"$work.log" 2>&1 || { cat "$work.log"; fail "the consumer project does not build"; }
  "$work/loader_consumer" "$here/consumer/sample.dat" >"$work/loader.txt" || fail "the loader alone cannot load sample.dat"
  diff -u "$here/consumer/loader.out" "$work/loader.txt" || fail "the loader alone read sample.dat otherwise"
  "$work/menu_consumer" "$here/consumer/sample.dat" >"$work/builder.txt" || fail "the builder's consumer failed"
  diff -u "$here/consumer/builder.out" "$work/builder.txt" || fail "the builder's consumer saw other menus"
  echo "the consumer project built against $prefix, loaded sample.dat and built its menus"
}

# A project in $2 that asks PREFIX $1 for OstrelMenu with the find_package arguments $3.
components_project() {
  local prefix=$1 dir=$2 args=$3
  mkdir -p "$dir"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(Components LANGUAGES NONE)\nfind_package(OstrelMenu 2.0 %s)\nmessage(STATUS "builder found: ${OstrelMenu_builder_FOUND}, nosuch found: ${OstrelMenu_nosuch_FOUND}")\n' \
    "$args" >"$dir/CMakeLists.txt"
  "$cmake" -S "$dir" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" >"$dir/log" 2>&1
}

step_components() {
  local prefix=$1 work=$2
  rm -rf "$work"
  ! components_project "$prefix" "$work/required" "REQUIRED COMPONENTS core nosuch" ||
    fail "find_package(OstrelMenu COMPONENTS core nosuch) succeeded"
  # CMake wraps the reason given at the terminal's width; read it as one line.
  tr -s ' \n' ' ' <"$work/required/log" | grep -q 'OstrelMenu has no component nosuch; its components are core and builder' ||
    { cat "$work/required/log"; fail "the configure error does not name the unknown component"; }
  components_project "$prefix" "$work/optional" "REQUIRED COMPONENTS builder OPTIONAL_COMPONENTS nosuch" ||
    { cat "$work/optional/log"; fail "an unknown optional component failed find_package"; }
  grep -q 'builder found: TRUE, nosuch found: $' "$work/optional/log" ||
    { cat "$work/optional/log"; fail "the optional unknown component was not left not found"; }
  echo "find_package names the unknown component nosuch, and takes it as optional"
}

step_package() {
  local build=$1 out=$2
  need dpkg-shlibdeps
  rm -rf "$out"
  (cd "$build" && "$cpack" -G DEB -B "$out") >"$out.log" 2>&1 || { cat "$out.log"; fail "cpack failed"; }
  ls "$out"/*.deb
}

# The Debian package $1 of OUT: field $2 of its control file.
field() { dpkg-deb -f "$1" "$2"; }

step_debs() {
  local out=$1 version description maintainer
  version=$(sed -n 's/^project(OstrelDemo VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
  local demo=$out/ostrel-demo_${version}_$(dpkg --print-architecture).deb
  local dev=$out/libostrelmenu-dev_${version}_$(dpkg --print-architecture).deb
  [ -f "$demo" ] || fail "no $(basename "$demo")"
  [ -f "$dev" ] || fail "no $(basename "$dev")"
  dpkg-deb -I "$demo" >/dev/null
  [ "$(field "$demo" Package)" = ostrel-demo ] || fail "the program's package is not called ostrel-demo"
  [ "$(field "$dev" Package)" = libostrelmenu-dev ] || fail "the component's package is not called libostrelmenu-dev"
  for deb in "$demo" "$dev"; do
    [ "$(field "$deb" Version)" = "$version" ] || fail "$(basename "$deb") has version $(field "$deb" Version)"
    description=$(field "$deb" Description)
    [ -n "${description%%$'\n'*}" ] || fail "$(basename "$deb") has no synopsis"
    [ "$(wc -l <<<"$description")" -gt 3 ] || fail "$(basename "$deb") has no long description"
    maintainer=$(field "$deb" Maintainer)
    [[ $maintainer == *"<"*"@"*">"* ]] || fail "$(basename "$deb") names no maintainer address"
  done
  # The libraries it links, as dpkg-shlibdeps found them.
  local depends
  depends=$(field "$demo" Depends)
  for lib in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libc6; do
    grep -q "\b$lib (>=" <<<"$depends" || fail "ostrel-demo does not depend on $lib: $depends"
  done
  dpkg-deb -c "$demo" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | same_files "$(patterns "$here/runtime.files")" "ostrel-demo"
  dpkg-deb -c "$dev" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | same_files "$(patterns "$here/development.files")" "libostrelmenu-dev"
  dpkg-deb -c "$demo" | awk '$2 != "root/root" {print; bad=1} END {exit bad}' || fail "files not owned by root"
  echo "ostrel-demo depends on: $depends"
}

step_lintian() {
  local out=$1 report
  need lintian
  # Errors fail; warnings and notes are shown.
  report=$(lintian --tag-display-limit 0 "$out"/*.deb 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$report" ] || echo "$report"
  ! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
  echo "lintian: no errors"
}

step=${1:?step}
shift
"step_$step" "$@"
