#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and runs the installed programs with an emptied
# environment: they must find their libraries, the toolkit and the QML module on their own.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# Only a private home, so nothing touches the real user's, and discovery off; neither tells a
# program where its files are.
mkdir -p "$work/home"
run() { env -i HOME="$work/home" VANTIRO_NETWORKS=none "$@"; }

version=$(run "$prefix/bin/vantiro" --version)
[[ $version =~ ^vantiro\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fail "vantiro --version printed: $version"
if commit=$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null); then
  [[ $version == *"(git $commit)" ]] || fail "vantiro --version lacks commit $commit: $version"
fi
run "$prefix/bin/vantiro-terminal" --help | grep -- '--password-file' >/dev/null ||
  fail "vantiro-terminal --help"
[[ $(run "$prefix/bin/vantiro-terminal" --version) == "vantiro-terminal ${version#vantiro }" ]] ||
  fail "vantiro-terminal --version differs from vantiro's"
[[ $(run "$prefix/bin/vantiro_app" --version) == "vantiro_app ${version#vantiro }" ]] ||
  fail "vantiro_app --version differs from vantiro's"
run timeout 60 "$prefix/bin/vantiro_app" -platform offscreen --exit-after-first-frame ||
  fail "the installed vantiro_app did not draw its first frame"

for file in \
    bin/vantiro_app bin/vantiro bin/vantiro-terminal \
    share/applications/com.vantiro.Manager.desktop \
    share/metainfo/com.vantiro.Manager.metainfo.xml \
    share/icons/hicolor/scalable/apps/com.vantiro.Manager.svg \
    share/icons/hicolor/48x48/apps/com.vantiro.Manager.png \
    share/icons/hicolor/256x256/apps/com.vantiro.Manager.png \
    share/man/man1/vantiro.1.gz share/man/man1/vantiro-terminal.1.gz \
    share/man/man1/vantiro_app.1.gz \
    share/bash-completion/completions/vantiro \
    lib/systemd/user/vantiro-backup@.service lib/systemd/user/vantiro-backup@.timer; do
  [[ -s $prefix/$file ]] || fail "not installed: $file"
done
# A man page made from a program that failed would hold its error, not its options.
zcat "$prefix/share/man/man1/vantiro.1.gz" | grep -- 'devices add' >/dev/null || fail "vantiro.1 lacks the commands"
zcat "$prefix/share/man/man1/vantiro-terminal.1.gz" | grep 'Seed file' >/dev/null ||
  fail "vantiro-terminal.1 lacks the options"
[[ $(head -c 4 "$prefix/share/icons/hicolor/48x48/apps/com.vantiro.Manager.png" | tail -c 3) == PNG ]] ||
  fail "the 48 pixel icon is no PNG"

desktop-file-validate "$prefix/share/applications/com.vantiro.Manager.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.vantiro.Manager.metainfo.xml"

# The nightly backup runs the program installed beside it, and systemd takes both units as they
# are for a saved terminal with an ordinary name and for one whose name needs escaping. (The man
# page they name is checked above; `man` does not look in this prefix.)
units=$prefix/lib/systemd/user
grep -qF "ExecStart=$prefix/bin/vantiro --device \"%I\" backup " "$units/vantiro-backup@.service" ||
  fail "the backup service does not run the installed vantiro"
if command -v systemd-analyze >/dev/null; then
  mkdir -m 700 "$work/runtime"
  for instance in Lobby 'Front\x20Door'; do
    XDG_RUNTIME_DIR=$work/runtime systemd-analyze verify --user --man=no \
      "$units/vantiro-backup@$instance.service" "$units/vantiro-backup@$instance.timer" ||
      fail "systemd-analyze verify refused the backup units of $instance"
  done
else
  echo "systemd-analyze is not installed: the backup units were not verified" >&2
fi
