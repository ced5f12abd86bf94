#!/usr/bin/env bash
# One check of the desktop files or of the Debian package. A missing tool fails the check:
# scripts/setup.sh installs every one of them.
# Usage: check-package.sh desktop-entry FILE | metainfo FILE | deb PATH/TO/CPackConfig.cmake
set -euo pipefail

kind=$1 file=$2

need() {
	command -v "$1" >/dev/null || {
		echo "$1 is not installed (scripts/setup.sh installs it)" >&2
		exit 1
	}
}

# desktop-file-validate answers 0 on warnings; any output at all fails.
desktop_entry() {
	need desktop-file-validate
	local said
	said=$(desktop-file-validate "$file" 2>&1) || true
	if [[ -n "$said" ]]; then
		echo "$said" >&2
		exit 1
	fi
}

# --strict fails on warnings and on hints as well as on errors.
metainfo() {
	need appstreamcli
	appstreamcli validate --no-net --strict "$file"
}

# The package as cpack makes it, in a folder of its own, then lintian, which fails on errors.
deb() {
	need cpack
	need dpkg-shlibdeps
	need lintian
	local package
	out=$(mktemp -d) # global: the EXIT trap reads it
	trap 'rm -rf "$out"' EXIT
	cpack -G DEB --config "$file" -B "$out" >"$out/cpack.log" 2>&1 || {
		cat "$out/cpack.log" >&2
		exit 1
	}
	package=$(find "$out" -maxdepth 1 -name 'skelvane_*.deb')
	[[ -n "$package" ]] || {
		echo "cpack made no package" >&2
		exit 1
	}
	contents=$(dpkg-deb --contents "$package")
	for path in ./usr/games/skelvane ./usr/share/man/man6/skelvane.6.gz \
		./usr/share/applications/org.skelvane.Skelvane.desktop \
		./usr/share/metainfo/org.skelvane.Skelvane.metainfo.xml \
		./usr/share/icons/hicolor/scalable/apps/org.skelvane.Skelvane.svg \
		./usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/org.skelvane.Skelvane.png \
		./usr/share/doc/skelvane/copyright; do
		grep -q " $path\$" <<<"$contents" || {
			echo "the package lacks $path" >&2
			exit 1
		}
	done
	# dpkg-shlibdeps found the libraries the program links.
	dpkg-deb --field "$package" Depends | grep -q 'libqt6widgets6' || {
		echo "the package does not depend on Qt's widgets library" >&2
		exit 1
	}
	lintian --fail-on error "$package"
}

case "$kind" in
desktop-entry) desktop_entry ;;
metainfo) metainfo ;;
deb) deb ;;
*)
	echo "unknown check: $kind" >&2
	exit 2
	;;
esac
echo "passed"
