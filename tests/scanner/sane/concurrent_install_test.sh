#!/usr/bin/env bash
# Installs of one build tree to two prefixes at the same time, each staged
# under DESTDIR in a folder of its own, PAIRS times: every install succeeds
# and its SANE configuration (under the name of each library file) is the
# template naming the feature file under its own prefix; no scratch folder
# stays behind in the build tree. Only the scanner folder's install script
# runs, the one `cmake --install` runs for that folder. Then the step that
# writes the configuration, alone: where it cannot be done the install
# fails, installs nothing and leaves no scratch folder.
#   concurrent_install_test.sh BUILD_DIR SCANCONF SOURCE_DIR [PAIRS]
set -eu
build=$1; scanconf=$2; src=$3; pairs=${4:-20}
conf_in="$src/scanner/data/Vostrik08_1_0_0.conf.in"
script="$build/scanner/cmake_install.cmake"
[ -f "$script" ] || { echo "no install script $script" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scratch="$build/scanner/install"
before=$(ls -A "$scratch" 2>/dev/null || true)
for p in a b; do
  sed "s|@VSD_SCANNER_FEATURE_FILE@|/opt/$p/share/vsd/scanner/Vostrik08.ftr|" "$conf_in" > "$work/plain-$p"
  "$scanconf" scramble "$work/plain-$p" "$work/expected-$p"
done

# install_scanner <stage> <prefix>: the scanner's files for <prefix> under <stage>.
install_scanner() {
  DESTDIR="$1" cmake -DCMAKE_INSTALL_PREFIX="$2" -P "$script" > "$1.log" 2>&1
}

crossed=0
for i in $(seq "$pairs"); do
  install_scanner "$work/a$i" /opt/a & a=$!
  install_scanner "$work/b$i" /opt/b & b=$!
  wait $a || { cat "$work/a$i.log" >&2; echo "pair $i: the install to /opt/a failed" >&2; exit 1; }
  wait $b || { cat "$work/b$i.log" >&2; echo "pair $i: the install to /opt/b failed" >&2; exit 1; }
  for p in a b; do
    for conf in Vostrik08_1_0_0.conf Vostrik08.conf; do
      installed="$work/$p$i/etc/sane.d/$conf"
      if ! cmp -s "$installed" "$work/expected-$p"; then
        named=$("$scanconf" unscramble "$installed" - | awk '$1 == "usb" { print $4 }')
        echo "pair $i: the $conf installed for /opt/$p names $named" >&2
        crossed=$((crossed + 1))
      fi
    done
  done
  rm -rf "$work/a$i" "$work/b$i"
done
[ "$crossed" -eq 0 ] || { echo "$crossed of $((pairs * 4)) installed configurations name another prefix" >&2; exit 1; }
after=$(ls -A "$scratch" 2>/dev/null || true)
[ "$after" = "$before" ] || { echo "scratch left in $scratch: $after" >&2; exit 1; }

# step <scanconf> <scratch>: the configuration step for /opt/a into
# $work/step/etc/sane.d, with that scrambling tool and scratch folder.
step() {
  rm -rf "$work/step"
  DESTDIR="$work/step" cmake -D_vsd_conf_in="$conf_in" -D_vsd_data=/opt/a/share/vsd/scanner \
    -D_vsd_conf=/etc/sane.d -D_vsd_scanconf="$1" -D_vsd_scratch="$2" -P "$src/scanner/InstallSaneConf.cmake" \
    > "$work/step.log" 2>&1
}
mkdir "$work/scratch"
: > "$work/file"
step "$scanconf" "$work/scratch" || { cat "$work/step.log" >&2; echo "the configuration step failed" >&2; exit 1; }
cmp "$work/step/etc/sane.d/Vostrik08.conf" "$work/expected-a"
# what cannot be done | scrambling tool | scratch folder
while IFS='|' read -r what tool folder; do
  if step "$tool" "$folder"; then
    cat "$work/step.log" >&2; echo "an install succeeded although $what" >&2; exit 1
  fi
  [ ! -e "$work/step/etc" ] || { echo "an install installed files although $what" >&2; exit 1; }
  [ -z "$(ls -A "$work/scratch")" ] || { echo "scratch left behind when $what" >&2; exit 1; }
done <<ROWS
the scrambling tool fails|false|$work/scratch
the scrambling tool is missing|$work/no-such-tool|$work/scratch
the scratch folder cannot be made|$scanconf|$work/file/scratch
ROWS
echo "$pairs pairs of installs to /opt/a and /opt/b at once: each configuration names its own prefix;" \
  "a configuration step that cannot be done fails the install"
