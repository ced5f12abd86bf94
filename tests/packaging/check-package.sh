#!/usr/bin/env bash
# One check of the desktop files or of the Debian package. A missing tool fails the check:
# scripts/setup.sh installs every one of them.
# Usage: check-package.sh desktop-entry FILE | metainfo FILE | deb SOURCE_DIR VERSION
set -euo pipefail

kind=$1 file=$2 version=${3:-}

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

# The package as Debian builds it: dpkg-buildpackage on a copy of the source tree in a folder of
# its own (its outputs land beside the tree it builds), without the tests, which are this suite.
# Then what a distribution asks of it: the files in place, lintian without errors or warnings,
# and every hardening feature that dpkg-buildflags turns on.
deb() {
	need dpkg-buildpackage
	need dh
	need lintian
	need hardening-check
	work=$(mktemp -d) # global: the EXIT trap reads it
	trap 'rm -rf "$work"' EXIT
	# lintian leaves its ELF caches in the temporary folder: let that be ours.
	export TMPDIR=$work
	copy_tree "$file" "$work/skelvane"
	local said
	said=$(cd "$work/skelvane" && dpkg-parsechangelog --show-field Version)
	[[ "$said" == "$version" ]] || {
		echo "debian/changelog is at $said, the build at $version: the two must agree" >&2
		exit 1
	}
	(cd "$work/skelvane" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
		dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || {
		tail -n 60 "$work/build.log" >&2
		exit 1
	}
	local arch package changes
	arch=$(dpkg --print-architecture)
	package=$work/skelvane_${version}_$arch.deb
	changes=$work/skelvane_${version}_$arch.changes
	for made in "$package" "$changes" "$work/skelvane-dbgsym_${version}_$arch.deb"; do
		[[ -f "$made" ]] || {
			echo "dpkg-buildpackage made no $(basename "$made")" >&2
			ls "$work" >&2
			exit 1
		}
	done
	local contents
	contents=$(dpkg-deb --contents "$package")
	for path in ./usr/games/skelvane ./usr/share/man/man6/skelvane.6.gz \
		./usr/share/applications/org.skelvane.Skelvane.desktop \
		./usr/share/metainfo/org.skelvane.Skelvane.metainfo.xml \
		./usr/share/icons/hicolor/scalable/apps/org.skelvane.Skelvane.svg \
		./usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/org.skelvane.Skelvane.png \
		./usr/share/doc/skelvane/copyright ./usr/share/doc/skelvane/changelog.gz; do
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
	lintian --fail-on error,warning "$changes"
	# Control-flow protection is not among the flags Debian 12's dpkg-buildflags hands out.
	dpkg-deb --extract "$package" "$work/root"
	hardening-check --nocfprotection "$work/root/usr/games/skelvane"
}

# The tree as it stands, edits included, without build folders: git's list of files when it is
# a checkout, otherwise everything but what a build leaves behind.
copy_tree() {
	local from=$1 to=$2
	mkdir -p "$to"
	if git -C "$from" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
		git -C "$from" ls-files -z --cached --others --exclude-standard |
			(cd "$from" && while IFS= read -r -d '' f; do
				[[ -e "$f" ]] && printf '%s\0' "$f"
			done) |
			tar -C "$from" --null -cf - -T - | tar -C "$to" -xf -
	else
		tar -C "$from" --exclude=./.git --exclude=./build --exclude='./obj-*' \
			--exclude=./debian/.debhelper --exclude=./debian/skelvane --exclude=./debian/tmp \
			-cf - . | tar -C "$to" -xf -
	fi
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
