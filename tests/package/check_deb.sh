#!/usr/bin/env bash
# Makes the Debian package from the build tree and checks its contents, its dependencies and
# lintian's verdict.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
debs=("$work"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb"
deb=${debs[0]}

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in \
    ./usr/bin/vantiro_app ./usr/bin/vantiro ./usr/bin/vantiro-terminal \
    ./usr/share/icons/hicolor/scalable/apps/com.vantiro.Manager.svg \
    ./usr/share/icons/hicolor/128x128/apps/com.vantiro.Manager.png \
    ./usr/share/applications/com.vantiro.Manager.desktop \
    ./usr/share/metainfo/com.vantiro.Manager.metainfo.xml \
    ./usr/share/man/man1/vantiro.1.gz ./usr/share/man/man1/vantiro-terminal.1.gz \
    ./usr/share/bash-completion/completions/vantiro \
    ./usr/lib/systemd/user/vantiro-backup@.service ./usr/lib/systemd/user/vantiro-backup@.timer; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/user/vantiro-backup@.service |
  grep -q '^ExecStart=/usr/bin/vantiro ' || fail "the backup service does not run /usr/bin/vantiro"

# From the binaries (shlibdeps) and from the QML the program imports.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6core6 libqt6quick6 qml6-module-qtquick-controls qml6-module-qtquick-shapes \
    qml6-module-qtquick-layouts qt6-qpa-plugins; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"
